/*
 * Probes an open Postgres connection with SELECT 1 and, if that fails, closes and reopens it with
 * its stored settings.
 */
#include "data/LostConnection.h"

#include "files/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

bool LostConnection::reopen(QSqlDatabase &db)
{
    if (SqlDialects::of(db) != SqlDialect::Postgres)
        return false;
    if (db.isOpen()) {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    db.close();
    return db.open();
}
