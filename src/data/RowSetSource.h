#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Where the rows of a row set come from and how they are read.
struct RowSetSource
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
