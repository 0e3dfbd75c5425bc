#pragma once

#include "data/KeyCell.h"
#include "data/SqlDialect.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <memory>

// An updatable snapshot of the rows of a statement: every row's key in memory, a current row,
// sorting in memory, bookmarks and writes back to one base table.
//
// Which rows there are and their order are fixed when the set opens, from the rows' keys alone;
// the values of a row are read, with its version, when they are first asked for, a page of
// neighbouring rows at a time. A row that another desk deleted before that shows no values
// (isGone), and a write to it fails as one to any row deleted elsewhere. A page that cannot be
// read leaves its values empty and is reported (readError, readFailed), never shown as other
// values. Where one identity stands for several rows, the rows are told apart by the columns of
// Source::distinctBy; a list without them is read whole at the open.
//
// Writes find their row by a hidden identity (the base table's key, Schema::keyOf), never by
// 出願ID or 整理番号, which may repeat, and only while the row still has the version it was read
// with: a row that another desk changed or deleted since is left as it is, the write fails with
// the reason, and what was typed stays pending, set on what the database now holds (rebase), so
// that the next write can succeed. The program's own columns (key, version) are never among the columns. Values are held as the database gives them (dates as ISO text);
// a value set from a box may be any date spelling and is stored in ISO form.
//
// In immediate mode, leaving a changed row stores it. In batch mode (the sub-lists), changes to
// any number of rows, deletions included, wait until they are written or cancelled together.
class RowSet : public QObject
{
    Q_OBJECT

public:
    using Bookmark = quint64;

    struct Source
    {
        QString statement;         // in the users' dialect; translated before it runs
        QString table;             // base table that writes go to
        QString identity = {};     // expression of the base table's key; empty: the key itself
        QVariantList parameters = {}; // bound to the statement's "?" in order
        // For a list that is only read, whose identities are unique: every row is read in one
        // pass at the open, where reading the keys first and each page of values again by its
        // identities would cost the statement once more.
        bool readAtOnce = false;
        // The rows in the order of their identities, as the file gives the rows of a table
        // (a server gives them in the order it happens to hold them), unless orderedBy sorts them.
        bool inKeyOrder = false;
        QString version = {};      // expression of the row version; empty: the column of the key's table
        // A sort key as sort() takes it, applied at the open: its columns are read with the keys,
        // so that the order needs no reading of its own.
        QString orderedBy = {};
        // A cheaper statement of the same rows for the open, which lists only the columns of
        // orderedBy and distinctBy (empty: the statement itself). A DISTINCT statement over
        // joined tables costs its engine most in comparing every listed column of every
        // joined row; its keys need only the few columns that tell its rows apart.
        QString keysStatement = {};
        // Columns joined from other tables that, with the identity, tell apart the rows of one
        // identity; every other column must be the table's own. Read with the keys, they let
        // such a set be read lazily, its other values from the table by key. Without them a set
        // whose identities repeat is read whole at the open.
        QStringList distinctBy = {};
        // Every column but those of distinctBy is the table's own: values are read from the
        // table by key rather than through the statement, which a DISTINCT over joins makes
        // costly to run for each page. A row stays in the set the keys gave at the open, and
        // shows what its table holds when it is read. Implied by distinctBy.
        bool valuesFromTable = false;
    };

    // Opens a row set on the named connection. Returns null with *error set when the
    // statement is refused or any of its rows cannot be read.
    static std::unique_ptr<RowSet> open(const QString &connectionName, const Source &source, QString *error);

    const QString &table() const { return m_source.table; }
    const QString &statement() const { return m_source.statement; }
    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &column) const { return int(m_columns.indexOf(column)); }

    int count() const { return int(m_rows.size()); }
    int position() const { return m_position; }
    bool eof() const { return m_position >= count() || m_rows.isEmpty(); }
    bool hasCurrent() const { return m_position >= 0 && m_position < count(); }

    // Moves; in immediate mode a changed current row is stored first, and a move whose store
    // fails does not happen (false, with *error).
    bool moveFirst(QString *error = nullptr);
    bool moveLast(QString *error = nullptr);
    bool moveNext(QString *error = nullptr);
    bool movePrevious(QString *error = nullptr);
    bool moveTo(int row, QString *error = nullptr);

    QVariant value(const QString &column) const;
    QVariant valueAt(int row, int column) const;
    // Every row's value of one column, in the rows' order; of the rows not yet read, only that
    // column is read.
    QVariantList columnValues(int column) const;
    // The row was deleted by another desk (or, where values are read through the statement, no
    // longer meets it) before its values were read: it shows none.
    bool isGone(int row) const;
    // The rows found gone so far; a row not read yet is not known to be gone.
    int goneCount() const;
    // Marks gone every row that another desk deleted since the set read it, read or not (for
    // a set whose table lost rows meanwhile), so that counts leave them out; rows with changes
    // of their own stay as they are. False with *error when the rows standing cannot be read.
    bool findGone(QString *error);
    // The last failure to read values, as the user reads it; empty when none failed.
    const QString &readError() const { return m_readError; }
    // How many reads of values have failed so far: a writer that reads every row stops at the
    // first one during its work (RowSetReadWatch).
    int readFailures() const { return m_readFailures; }
    // Whether a failure to read is signalled (readFailed); off while a writer that tells it
    // itself reads.
    bool readFailuresSignalled() const { return m_signalReadFailures; }
    void setReadFailuresSignalled(bool signalled) const { m_signalReadFailures = signalled; }
    // The row's identity as the statement gave it (the base table's rowid), and the row that
    // has a given one (-1 when none has).
    qint64 identityAt(int row) const;
    int rowOfIdentity(qint64 identity) const;
    // Of the rows whose column holds exactly text, the one read first from its table (the
    // lowest identity); -1 when none does.
    int earliestRowWith(const QString &column, const QString &text) const;
    bool isNull(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    void setValue(const QString &column, const QVariant &value);
    void setValueAt(int row, int column, const QVariant &value);

    bool isBatch() const { return m_batch; }
    void setBatch(bool batch) { m_batch = batch; }

    // Something waits to be written (a changed, new or deleted row).
    bool hasPendingChanges() const;
    bool isAdding() const;

    // Begins a new row at the end and makes it current. In immediate mode a changed current row
    // is stored first; when that store fails nothing is added (false, with *error).
    [[nodiscard]] bool addNew(QString *error = nullptr);
    // Stores every pending change in one transaction of its own.
    bool update(QString *error = nullptr);
    // Drops every pending change; a new row that was never stored disappears.
    void cancelUpdate();
    // In immediate mode deletes the current row from the database at once; in batch mode the
    // deletion waits with the other changes. The row that followed becomes current (or the new
    // last row).
    bool remove(QString *error = nullptr);
    bool removeAt(int row, QString *error = nullptr);

    // Writes the pending changes inside a transaction that the caller holds, so that several
    // row sets can be stored together; acceptWritten() must follow a successful commit, and
    // nothing must follow a rollback (the changes then stay pending).
    bool writePending(QString *error);
    void acceptWritten();

    // The last write that found its row changed or deleted by another desk: the values that
    // were to be written, by column; empty when the last write met no such change.
    struct Conflict
    {
        bool happened = false;
        qint64 identity = 0;
        bool deleted = false;
        QList<QPair<QString, QVariant>> typed;
    };
    const Conflict &lastConflict() const { return m_conflict; }
    // Reads the row again by its key, and every other row of the same identity with it; a row
    // that is gone is removed from the set. A failure to read is added to *error.
    bool refresh(qint64 identity, QString *error);

    // After a store that met another desk's change and wrote nothing: every pending row is set
    // on what its table holds now, so that the next store can succeed once the user has seen
    // the other desk's values. A changed row keeps what was typed, shows the other desk's values
    // in every other cell and takes the stored version; a changed row deleted elsewhere leaves
    // the set (its typed cells go with the report); a deletion of a row deleted elsewhere is
    // done, one of a row changed elsewhere waits with the stored version. False with *error
    // when a row cannot be read; what was set on the new versions before it stays so.
    struct Cell
    {
        QString column;
        QVariant typed;
        QVariant theirs; // what the table holds now
    };
    struct RowConflict
    {
        qint64 identity = 0;
        bool deleted = false;  // the row is gone; typed lists what was typed into it
        bool removing = false; // the row waits to be deleted here
        QList<Cell> cells;     // cells that both desks changed (of a row to delete: every changed one)
        QList<Cell> typed;     // every typed cell of the row
    };
    bool rebase(QString *error);
    // What the last rebase met, a row at a time.
    const QList<RowConflict> &rebased() const { return m_rebased; }

    // What waits to be written, row by row: the changed cells of a changed row, the filled
    // cells of a new one, the cells of a row to be deleted.
    struct PendingRow
    {
        enum class Kind { Changed, New, Deleted };
        Kind kind = Kind::Changed;
        QList<QPair<QString, QVariant>> cells;
    };
    QList<PendingRow> pendingRows() const;

    // Inside a transaction that the caller holds: the current row still stands, and stays so
    // until the transaction ends; otherwise fails as a conflict with a row deleted elsewhere.
    // For a store of rows that belong to it (the sub-lists of an application).
    bool holdCurrent(QString *error);

    // For a change to many rows that goes by what the database holds when it runs rather than
    // by what the set read (a bulk command while other desks edit). Inside a transaction that
    // the caller holds (RowSetTransaction::begin): readCurrent reads rows as their table holds
    // them now, by column as columns() names them, and holds them until the transaction ends;
    // writeCurrent and removeCurrent change a row by key whatever its version. After the commit
    // acceptCurrent shows each written row as stored and takes the rows that are gone out.
    struct Current
    {
        int row = -1;
        bool found = false;
        qint64 version = 0;
        QVector<QVariant> values; // by column; only the base table's own columns are filled
    };
    bool readCurrent(const QVector<int> &rows, QVector<Current> *current, QString *error) const;
    bool writeCurrent(Current &current, const QHash<int, QVariant> &changes, QString *error) const;
    bool removeCurrent(const Current &current, QString *error) const;
    void acceptCurrent(const QVector<Current> &written, QVector<int> gone);

    // The same rows in the same order, for a reader that must not follow what is done to this
    // set afterwards (a report being previewed). A row added and not stored is left out, and so
    // is a row of a lazily read set that another desk deleted since (or that no longer meets a
    // statement its values are read through); the other rows of such a set keep the keys they
    // were opened with, and values not yet read, or changed and not stored, are read from the
    // database when asked for. Null with *error when the rows cannot be read.
    std::unique_ptr<RowSet> snapshot(QString *error) const;

    // "column", "column Asc" or "column Desc", several joined by commas. Nulls come first in
    // ascending order; texts in Japanese order (JapaneseCollation: apple before Banana, 及び
    // before 並びに); equal keys keep their order. The current row stays current.
    void sort(const QString &key);

    Bookmark bookmark() const;
    bool moveToBookmark(Bookmark bookmark);
    // Makes current the first row, from the first on, whose column equals value (texts as
    // TextOrder compares them); false (and EOF) when there is none.
    bool find(const QString &column, const QVariant &value);

signals:
    void currentChanged();
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void valueChanged(int row, int column);
    // Values that were asked for could not be read; they stay empty.
    void readFailed(const QString &error);
    // Rows whose values were asked for were found deleted by another desk (isGone).
    void rowsGone();

private:
    RowSet(QString connectionName, Source source);
    static std::unique_ptr<RowSet> openOnce(const QString &connectionName, const Source &source, QString *error);

    struct Row
    {
        enum class State : quint8 { Clean, Modified, New };
        enum class Reading : quint8 { Unread, Read, Gone, Failed };
        QVector<QVariant> values; // empty while unread
        qint64 identity = 0;
        qint64 version = 0;
        Bookmark serial = 0;
        int keyRow = -1; // where its values of m_keyColumns, read with the keys, are in m_keyCells
        State state = State::Clean;
        Reading reading = Reading::Read;
    };
    friend class QTypeInfo<Row>;

    bool readKeys(QString *error);
    // Reads every row with its values; the rows' identities may repeat.
    bool readAll(QString *error);
    void takeColumns(const QStringList &fieldNames);
    // The statement of the rows (or another of the same rows), the identity (and version)
    // first, wrapped so that a query can take from it what it needs.
    QString wrapped(const QString &select, const QString &condition) const;
    QString wrapped(const QString &sql, const QString &select, const QString &condition) const;
    // The columns read from the base table in a set whose values are read from it: all but
    // those of distinctBy.
    QVector<int> tableColumns() const;
    // The row's value of the key column key (an index into m_keyColumns); null for a row added since.
    QVariant keyValue(const Row &row, qsizetype key) const;
    // The cell that holds it, for a row read at the open (keyRow at 0 or more).
    const KeyCell &keyCell(const Row &row, qsizetype key) const { return m_keyCells.at(row.keyRow * m_keyColumns.size() + key); }
    // Reads the values of the unread rows of row's page.
    void readPageOf(int row) const;
    // Lets go of the values of the pages read longest ago beyond the last kHeldPages, so that a
    // walk through hundreds of thousands of rows (a report, an export) holds a bounded part of
    // them; a row let go of is read again when it is next asked for.
    void holdPage(int page) const;
    bool readRows(const QVector<int> &rows, QString *error) const;
    bool readRowsOnce(const QVector<int> &rows, QString *error) const;
    void reportReadFailure(const QString &error) const;
    // The identities of the rows that still stand in the database, for a lazily read set.
    bool readStandingIdentities(QSet<qint64> *standing, QString *error) const;

    bool storeBeforeLeaving(QString *error);
    bool setPosition(int row, QString *error);
    bool writeRow(Row &row, QString *error);
    bool removeFromDatabase(const Row &row, QString *error);
    bool conflictOf(const Row &row, QString *error);
    QString conflictText(bool deleted) const;
    // The columns that the base table holds.
    QVector<int> ownColumns() const;
    // A row as its table holds it now: its version and the values of ownColumns (by column).
    struct Stored
    {
        bool found = false;
        qint64 version = 0;
        QVector<QVariant> values;
    };
    bool readStored(qint64 identity, Stored *stored, QString *error) const;
    // The row shows what is stored, without changes.
    void showStored(int index, const Stored &stored);
    // Takes a row out of the set (not out of the database); the row after it becomes current.
    void dropRow(int index);
    QString keyColumn() const;
    QString quotedName(const QString &name) const;
    QVariant storageValue(const QString &column, const QVariant &value, QString *error) const;

    QString m_connectionName;
    Source m_source;
    QString m_sql;           // translated, with the identity (and version) first
    bool m_versioned = false;
    QStringList m_columns;
    QStringList m_fieldNames; // of the columns, as the engine names them
    QVector<int> m_fields;    // of the columns, in a row of m_sql
    QString m_keysSql;       // translated keys statement, the identity (and version) first; empty: m_sql
    QVector<int> m_keyColumns; // the columns of Source::orderedBy and distinctBy, whose values every row holds
    QVector<int> m_distinctKeys; // of the distinctBy columns, where they are among the key columns
    // The values of the key columns of every row read at the open, a row's after another's: one
    // list for hundreds of thousands of rows, not one for each, and values that no cell holds.
    QVector<KeyCell> m_keyCells;
    QVector<QVariant> m_otherKeyValues;
    bool m_valuesFromTable = false;
    // The sort key the rows are in, until a value or a row changes: sorting by it again
    // changes nothing and reads nothing.
    QString m_sortedBy;
    // Reading values when they are first asked for changes what is held, not what is shown.
    mutable QVector<Row> m_rows;
    mutable QString m_readError;
    mutable int m_readFailures = 0;
    mutable bool m_signalReadFailures = true;
    // Whether every row can be read again by its keys (not a set read whole at its open).
    bool m_readAgainByKeys = false;
    mutable std::deque<int> m_heldPages; // read by readPageOf, the oldest first
    struct Deleted
    {
        Row row;
        int index; // where it stood, so that a cancel puts it back
    };
    struct Written
    {
        Bookmark serial;
        qint64 identity;
        qint64 version;
        QVector<QVariant> values;
    };
    QVector<Deleted> m_deletedRows;
    // The other rows of an identity just written (the rows of one application in a joined set)
    // show what was stored and go on from its version.
    void followWritten(const Written &written);
    // The values each changed row had before its changes, by its serial, until they are written
    // or cancelled: kept beside the rows, not in each of hundreds of thousands of them.
    QHash<Bookmark, QVector<QVariant>> m_originals;
    QVector<Written> m_written;
    int m_position = -1;
    bool m_batch = false;
    Conflict m_conflict;
    QList<RowConflict> m_rebased;
    SqlDialect m_dialect;
    Bookmark m_nextSerial = 1;
};

// Rows hold only implicitly shared lists and numbers: a growing list of hundreds of thousands
// of them moves its memory whole instead of each row one by one.
Q_DECLARE_TYPEINFO(RowSet::Row, Q_RELOCATABLE_TYPE);
