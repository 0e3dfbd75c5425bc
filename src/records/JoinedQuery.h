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
    // The statement of all applications, the selection at level 0.
    static QString allApplications();
};
