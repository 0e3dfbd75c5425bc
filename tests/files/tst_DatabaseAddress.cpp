/*
 * Parses one PostgreSQL address that carries many connection options and compares the environment
 * variables made from it with a complete expected table. The comparison is exact in both
 * directions, so a missing, renamed or additional variable fails it.
 */
#include "files/DatabaseAddress.h"

#include <QtTest>

class TestDatabaseAddress : public QObject
{
    Q_OBJECT

private slots:
    // libpq's programs (pg_dump) are given an address through libpq's environment variables:
    // every part and option an address may hold reaches its variable.
    void givenToLibpqProgramsAsItsEnvironment()
    {
        // The host is given twice, as "server" before the port and as host=/run/postgresql among
        // the options. PGHOST is expected to be the latter, so the option wins over the authority
        // part, while port 5433 and the user still come from the authority.
        const std::optional<DatabaseAddress> address = DatabaseAddress::parse(
            QStringLiteral("postgresql://yamada@server:5433/register?host=/run/postgresql&sslmode=verify-full&sslrootcert=/etc/ca.pem"
                           "&sslcert=/k/c.pem&sslkey=/k/k.pem&sslcrl=/k/crl.pem&gssencmode=disable&connect_timeout=4"
                           "&application_name=desk7&service=office&passfile=/k/pgpass&target_session_attrs=read-write"),
            nullptr);
        QVERIFY(address);
        // A map sorts by variable name, so the order in which environment() lists its pairs does
        // not matter.
        QMap<QString, QString> variables;
        for (const auto &[variable, value] : address->environment())
            variables.insert(variable, value);
        const QMap<QString, QString> expected = {
            {"PGDATABASE", "register"},    {"PGHOST", "/run/postgresql"}, {"PGPORT", "5433"},          {"PGUSER", "yamada"},
            {"PGSSLMODE", "verify-full"},  {"PGSSLROOTCERT", "/etc/ca.pem"}, {"PGSSLCERT", "/k/c.pem"}, {"PGSSLKEY", "/k/k.pem"},
            {"PGSSLCRL", "/k/crl.pem"},    {"PGGSSENCMODE", "disable"},   {"PGCONNECT_TIMEOUT", "4"},  {"PGAPPNAME", "desk7"},
            {"PGSERVICE", "office"},       {"PGPASSFILE", "/k/pgpass"},   {"PGTARGETSESSIONATTRS", "read-write"},
        };
        QCOMPARE(variables, expected);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseAddress)
#include "tst_DatabaseAddress.moc"
