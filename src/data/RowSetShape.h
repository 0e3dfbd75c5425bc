#pragma once

#include "data/KeyCell.h"
#include "data/RowSetSource.h"
#include "files/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What a row set is, fixed at its open: where its rows come from, its statements, its columns
// and which of them were read with the keys, with the key cells of every row read then. A copy
// of a set (RowSet::snapshot) takes it whole.
struct RowSetShape
{
    QString connectionName;
    RowSetSource source;
    SqlDialect dialect = SqlDialect::Sqlite;
    QString sql;             // translated, with the identity (and version) first
    bool versioned = false;
    QStringList columns;
    QStringList fieldNames; // of the columns, as the engine names them
    QVector<int> fields;    // of the columns, in a row of sql
    QString keysSql;       // translated keys statement, the identity (and version) first; empty: sql
    QVector<int> keyColumns; // the columns of orderedBy and distinctBy, whose values every row holds
    QVector<int> distinctKeys; // of the distinctBy columns, where they are among the key columns
    // The values of the key columns of every row read at the open, a row's after another's: one
    // list for hundreds of thousands of rows, not one for each, and values that no cell holds.
    QVector<KeyCell> keyCells;
    QVector<QVariant> otherKeyValues;
    bool valuesFromTable = false;
    // Whether every row can be read again by its keys (not a set read whole at its open).
    bool readAgainByKeys = false;

    int columnIndex(const QString &column) const { return int(columns.indexOf(column)); }
    QString keyColumn() const;
    QString quotedName(const QString &name) const;
    // The statement of the rows (or another of the same rows), the identity (and version)
    // first, wrapped so that a query can take from it what it needs.
    QString wrapped(const QString &select, const QString &condition) const { return wrapped(sql, select, condition); }
    QString wrapped(const QString &statement, const QString &select, const QString &condition) const;
    // The columns read from the base table in a set whose values are read from it: all but
    // those of distinctBy.
    QVector<int> tableColumns() const;
    // The columns that the base table holds.
    QVector<int> ownColumns() const;
};
