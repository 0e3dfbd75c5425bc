#pragma once

#include <QList>
#include <QString>

class RowSet;

// Stores the pending changes of several row sets in one transaction: all of them or none.
class RowSetTransaction
{
public:
    static bool storeTogether(const QList<RowSet *> &sets, const QString &connectionName, QString *error);
};
