#pragma once

#include <QString>
#include <QStringList>

// The joined application query on which every narrowing step is built: each application with
// its intermediate-processing and annuity rows, made distinct again by the select list.
class JoinedQuery
{
public:
    // "select distinct(出願ID), ord.整理番号, …", exactly 199 characters.
    static QString selectList();
    static QString fromClause();
    // The columns that the annuity report's step lists after the applications' own, so that
    // each annuity of an application is a row of its own.
    static QStringList annuityColumns();
    // The select list of the annuity report's step: selectList() and the annuity columns.
    static QString annuitySelectList();
    // The same rows as a step's statement, listing only what tells them apart: the listed
    // columns of the applications table all follow from its key, so the key (which the row set
    // adds) and the annuity columns are enough for DISTINCT, and conditions on the applications
    // alone need no joins. 出願ID, the order of a new step, comes with them. Empty for a
    // statement that is not a step's.
    static QString keysStatement(const QString &stepStatement);
    // A narrowing step's statement from its FROM clause on: the joins and the conditions, after
    // a select list that may have columns added (the annuity report's step has three more).
    static QString fromOn(const QString &stepStatement);
    // A tail (fromOn) without the joins of a table that neither its conditions nor the caller
    // need (intermediate, annuities: the caller reads that table's columns). A join that no
    // column is taken from only repeats rows, so a list whose rows are distinct by the tables
    // it keeps has the same rows without it. Another tail is returned as it is.
    static QString withoutUnusedJoins(const QString &tail, bool intermediate, bool annuities);
    // The statement of all applications, the selection at level 0.
    static QString allApplications();
};
