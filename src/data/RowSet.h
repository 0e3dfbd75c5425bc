#pragma once

#include "data/RowBatch.h"
#include "data/RowBookmarks.h"
#include "data/RowPages.h"
#include "data/RowSetRow.h"
#include "data/RowSetShape.h"
#include "data/RowSetSource.h"
#include "data/RowWrites.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// An updatable snapshot of the rows of a statement: every row's key in memory, a current row,
// sorting in memory that the current row follows, and writes back to one base table.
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
//
// RowSet is the face of pieces that each hold one concern: what the set is (RowSetShape), its
// keys and pages (RowPages), its order (RowOrder), its writes (RowWrites), batch mode (RowBatch)
// and bookmarks (RowBookmarks).
class RowSet : public QObject
{
    Q_OBJECT

public:
    using Source = RowSetSource;

    // Opens a row set on the named connection. Returns null with *error set when the
    // statement is refused or any of its rows cannot be read.
    static std::unique_ptr<RowSet> open(const QString &connectionName, const Source &source, QString *error);

    const QString &table() const { return m_shape.source.table; }
    const QString &statement() const { return m_shape.source.statement; }
    const QStringList &columns() const { return m_shape.columns; }
    int columnIndex(const QString &column) const { return m_shape.columnIndex(column); }

    int count() const { return int(m_rows.size()); }
    int position() const { return m_position; }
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
    const QString &readError() const { return m_pages.readError(); }
    // How many reads of values have failed so far: a writer that reads every row stops at the
    // first one during its work (RowSetReadWatch).
    int readFailures() const { return m_pages.readFailures(); }
    // Whether a failure to read is signalled (readFailed); off while a writer that tells it
    // itself reads.
    bool readFailuresSignalled() const { return m_pages.readFailuresSignalled(); }
    void setReadFailuresSignalled(bool signalled) const { m_pages.setReadFailuresSignalled(signalled); }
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

    void setBatch(bool batch) { m_batch.setOn(batch); }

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
    using Conflict = RowWrites::Conflict;
    const Conflict &lastConflict() const { return m_writes.lastConflict(); }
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
    using Cell = RowWrites::Cell;
    using RowConflict = RowWrites::RowConflict;
    bool rebase(QString *error);
    // What the last rebase met, a row at a time.
    const QList<RowConflict> &rebased() const { return m_writes.rebased(); }

    // What waits to be written, row by row: the changed cells of a changed row, the filled
    // cells of a new one, the cells of a row to be deleted.
    using PendingRow = RowWrites::PendingRow;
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
    using Current = RowWrites::Current;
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
    // The pieces reach the rows and the shape held here; the writes take rows out (dropRow).
    friend class RowWrites;
    using Row = RowSetRow;
    using Bookmark = RowSetRow::Bookmark;

    RowSet(QString connectionName, Source source);
    static std::unique_ptr<RowSet> openOnce(const QString &connectionName, const Source &source, QString *error);

    // The current row's, which a sort and a cancel follow; 0 without a current row.
    Bookmark bookmark() const;
    bool storeBeforeLeaving(QString *error);
    bool setPosition(int row, QString *error);
    // Takes a row out of the set (not out of the database); the row after it becomes current.
    void dropRow(int index);

    RowSetShape m_shape;
    // Reading values when they are first asked for changes what is held, not what is shown.
    mutable QVector<Row> m_rows;
    int m_position = -1;
    // The values each changed row had before its changes, by its serial, until they are written
    // or cancelled: kept beside the rows, not in each of hundreds of thousands of them.
    QHash<Bookmark, QVector<QVariant>> m_originals;
    // The sort key the rows are in, until a value or a row changes: sorting by it again
    // changes nothing and reads nothing.
    QString m_sortedBy;
    RowBookmarks m_bookmarks;
    RowBatch m_batch;
    RowPages m_pages;
    RowWrites m_writes;
};
