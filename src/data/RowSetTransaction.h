#pragma once

#include <QList>
#include <QString>

#include <functional>

class QSqlDatabase;
class RowSet;

// Stores the pending changes of several row sets in one transaction: all of them or none.
class RowSetTransaction
{
public:
    // Runs inside the transaction before any set is written: a check or a decision that must
    // hold until the commit (the record still stands, the number a new row gets). A false
    // return rolls everything back.
    using Step = std::function<bool(QString *error)>;

    static bool storeTogether(const QList<RowSet *> &sets, const QString &connectionName, QString *error,
                              const Step &first = {});

    // Begins a transaction that will write. On a file the write lock is taken at once, so that
    // what the transaction reads stays so until it ends and two desks storing at the same time
    // wait for each other instead of both failing. A server connection that was lost (the
    // server restarted, the network broke) is opened again first, once, so that a desk goes on
    // where it stopped when the server answers again.
    static bool begin(QSqlDatabase &db, QString *error);
};
