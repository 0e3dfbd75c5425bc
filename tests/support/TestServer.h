#pragma once

#include <QString>

// The suites that must mean the same on both engines run a second time against a PostgreSQL
// server: ctest sets HARVELON_TEST_ENGINE=postgresql for that run, and scripts/test.sh gives the
// address of its throwaway cluster in HARVELON_TEST_SERVER. Each test database is a database
// of its own on that server, dropped at the end.
class TestServer
{
public:
    static bool wanted();
    // Ends the process with ctest's skip code when the server run is wanted but no server is
    // given (a developer's plain ctest without scripts/test.sh).
    static void skipWithoutServer();
    // A new empty database on the server; its address, or empty with *error.
    static QString createDatabase(QString *name, QString *error);
    // A new empty register on the server (ServerRegister); its address, or empty with *error.
    static QString createRegister(QString *name, QString *error);
    static void dropDatabase(const QString &name);
    // A statement for the server as a whole (roles), run by its superuser.
    static bool runAsAdministrator(const QString &sql, QString *error);
};
