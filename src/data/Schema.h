#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The tables of a Harvelon database, declared once here: the template is made from this, and
// the row sets write values back according to the kinds.
class Schema
{
public:
    enum class Kind { Integer, Text, LongText, Date };

    struct Column
    {
        QString name;
        Kind kind;
        // The values an integer column holds: the numbers the system gives are 16-bit, the
        // database-assigned key is 32-bit.
        qint64 lowest = 0;
        qint64 highest = 0;
    };

    struct Table
    {
        QString name;
        QList<Column> columns;
    };

    static const QString applications;   // 出願管理
    static const QString intermediate;   // 中間処理管理
    static const QString annuities;      // 年金管理
    static const QString customers;      // 顧客管理
    static const QString templates;      // 中間処理テンプ

    // Beside its declared columns every table carries two of the program's own, which no
    // window shows: a key that writes find their row by, and the row's version, raised by every
    // write so that a change made by another desk since the row was read is noticed. The key is
    // named rowid because on SQLite it is the rowid itself (an INTEGER PRIMARY KEY is the rowid's
    // other name): the files keep their keys, and no VACUUM can renumber them. The annuities'
    // ID, assigned by the database, is their key.
    static const QString versionColumn;  // rowversion
    static QString keyOf(const QString &table);
    // Whether a column is one of the program's own (a key or the version).
    static bool isOwnColumn(const QString &column);

    static const QList<Table> &tables();
    static const Table *table(const QString &name);
    static Kind kindOf(const QString &table, const QString &column);
    // The declared column, or null when the table has no such column.
    static const Column *column(const QString &table, const QString &column);

    // The columns of 出願管理 in their order (the first 28 searchable fields).
    static QStringList applicationColumns();

    // A column holds a date exactly when its name ends in 日.
    static bool isDateColumn(const QString &column);

    // A column as CREATE TABLE declares it. Text columns are COLLATE NOCASE: equality, joins,
    // DISTINCT and ORDER BY ignore ASCII case, as the office's statements always assumed.
    static QString columnDeclaration(const Table &table, const Column &column);
    // Whether a table declares a text column of this name (case ignored); a name is of one kind
    // in every table that declares it.
    static bool isTextColumn(const QString &column);
    // The type of a text column on the server.
    static QString serverTextType();
    // Whether the column compares its values without regard to case (every text column).
    static bool ignoresCase(const Column &column);
    // The annuity ID: assigned by the database on insert (the row's rowid), never written.
    static bool isAssignedByDatabase(const Table &table, const Column &column);
    // The key and version columns as CREATE TABLE declares them (the key only where it is not a
    // declared column).
    static QString keyDeclaration();
    static QString versionDeclaration();

    // Creates the five tables in an empty database.
    static bool create(QSqlDatabase db, QString *error);
    // Adds the indexes that a database made by an earlier version lacks, and drops those of
    // its indexes that one of them replaces; nothing else changes.
    static bool ensureIndexes(QSqlDatabase db, QString *error);
    // Whether a database holds every index that ensureIndexes() adds and none that it drops;
    // nullopt with the reason when its catalogue cannot be read.
    static std::optional<bool> hasIndexes(QSqlDatabase db, QString *error);
    // Whether db holds every table and every column declared here; otherwise false with the
    // reason, naming the first missing table, or the table and its first missing column.
    static bool verify(QSqlDatabase db, QString *reason);

    // The 38 searchable fields, positions 0 to 37.
    static const QStringList &searchableFields();

    struct FieldTarget
    {
        QString table;
        QString column;
    };
    // Table and column of a searchable-field entry (中間：… and 年金：… name sub-table columns).
    static FieldTarget fieldTarget(const QString &entry);

    // The most applications, and the highest 出願ID, that the system handles.
    static constexpr int maxApplications = 32767;
};
