#pragma once

#include <QString>

// The joined application query on which every narrowing step is built: each application with
// its intermediate-processing and annuity rows, made distinct again by the select list.
class JoinedQuery
{
public:
    // "select distinct(出願ID), ord.整理番号, …", exactly 199 characters.
    static QString selectList();
    static QString fromClause();
    // A narrowing step's statement from its FROM clause on: the joins and the conditions, after
    // a select list that may have columns added (the annuity report's step has three more).
    static QString fromOn(const QString &stepStatement);
    // The statement of all applications, the selection at level 0.
    static QString allApplications();
};
