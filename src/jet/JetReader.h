#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The tables of a Microsoft Access (Jet 3 or Jet 4) file and their rows, read through libmdb
// (mdbtools), the library made for the format: it walks the pages, skips deleted rows, follows
// moved rows and the chains of long values. What its own conversions get wrong is done here
// from the raw field bytes it hands over: a null told from an empty text by the field's null
// flag, text decoded from UTF-16 and compressed Unicode (JetText), dates from the stored double
// (JetDate), memos read whole whatever their length. The file is opened to read only.
//
// Values: null as an invalid QVariant; Yes/No as bool; Byte, Integer, Long as qint64; Single and
// Double as double; Currency and Decimal as their exact decimal text; Date/Time as a QDateTime
// (UTC, wall-clock time); Text and Memo as QString; OLE, binary and replication IDs as
// QByteArray.
class JetReader
{
public:
    enum class Type { YesNo, Byte, Integer, Long, Currency, Single, Double, DateTime, Binary, Text, Ole, Memo, ReplicationId, Decimal, Other };

    struct Column
    {
        QString name;
        Type type;
    };

    struct Table
    {
        QString name;
        QList<Column> columns;
        // As the table's definition counts them; a guide for progress, not a promise.
        qint64 rows = 0;
    };

    JetReader();
    ~JetReader();
    JetReader(const JetReader &) = delete;
    JetReader &operator=(const JetReader &) = delete;

    // Opens path and reads its table definitions. A file that is not an Access database, is
    // encrypted, or is damaged is refused with one Japanese sentence that names it.
    bool open(const QString &path, QString *error);
    // The user tables, in the file's catalogue order (system tables MSys… left out).
    const QList<Table> &tables() const { return m_tables; }
    const Table *table(const QString &name) const;

    // Hands each live row of table over, values in the order of its columns; take returns
    // false to stop (readRows then gives false with *error untouched). One row is held at a
    // time. False with the reason when a row cannot be read.
    bool readRows(const QString &table, const std::function<bool(const QVariantList &)> &take, QString *error);

    static QString typeName(Type type);

private:
    QString m_path;
    // The library's handle of the open file (its type has no name to declare here).
    struct File;
    File *m_file = nullptr;
    bool m_jet3 = false;
    QList<Table> m_tables;
};
