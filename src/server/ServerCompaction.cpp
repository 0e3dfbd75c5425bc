/*
 * Vacuums and analyses a register's tables on a PostgreSQL server one after another, on a
 * connection that lives as long as the run. The schema is verified first; then each table passes a
 * query on the role's rights before its VACUUM, and its name joins the list handed back. The first
 * refusal ends the run with nullopt, and tables vacuumed before it stay vacuumed.
 */
#include "server/ServerCompaction.h"

#include "common/Failure.h"
#include "data/OwnConnection.h"
#include "data/Schema.h"
#include "files/DatabaseError.h"
#include "files/SqlName.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<QStringList> ServerCompaction::run(const RegisterLocation &server, QString *error)
{
    const auto refuse = [&](const QString &reason) -> std::optional<QStringList> {
        fail(error, QStringLiteral("cannot compact %1: %2").arg(server.forPeople(), reason));
        return std::nullopt;
    };
    OwnConnection connection(QStringLiteral("server-compaction"));
    QString reason;
    if (!connection.openServer(server, &reason) || !Schema::verify(connection.database(), &reason))
        return refuse(reason);
    QStringList analysed;
    for (const Schema::Table &table : Schema::tables()) {
        const QString name = SqlName::quoted(table.name, SqlDialect::Postgres);
        // The server skips a table the role may not vacuum with no more than a warning, which
        // would pass for success: only its owner, the database's owner or a superuser may.
        QSqlQuery rights(connection.database());
        if (!rights.prepare(QStringLiteral("SELECT pg_has_role(c.relowner, 'USAGE') OR pg_has_role(d.datdba, 'USAGE'), current_user"
                                           " FROM pg_class c, pg_database d WHERE c.oid = ?::regclass AND d.datname = current_database()")))
            return refuse(DatabaseError::of(rights));
        // The cast to regclass reads the bound text as an identifier, so the quoted form also
        // finds a name with capitals, which a bare one would lose to lower case.
        rights.addBindValue(name);
        if (!rights.exec() || !rights.next())
            return refuse(DatabaseError::of(rights));
        if (!rights.value(0).toBool())
            return refuse(QStringLiteral("the role %1 may not vacuum table %2 (only its owner or the database's owner may)")
                              .arg(rights.value(1).toString(), table.name));
        // PostgreSQL refuses VACUUM inside a transaction block, so none may be opened around this
        // loop.
        QSqlQuery vacuum(connection.database());
        if (!vacuum.exec(QStringLiteral("VACUUM (ANALYZE) ") + name))
            return refuse(QStringLiteral("table %1: %2").arg(table.name, DatabaseError::of(vacuum)));
        analysed.append(table.name);
    }
    return analysed;
}
