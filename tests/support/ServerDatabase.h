#pragma once

#include "support/TestServer.h"

#include <QDebug>
#include <QString>

// An empty database of its own on the test server for one test, dropped when it goes; its
// address is empty when the server refused it (the reason went to the warnings).
struct ServerDatabase
{
    QString name;
    QString address;

    ServerDatabase()
    {
        QString error;
        address = TestServer::createDatabase(&name, &error);
        if (address.isEmpty())
            qWarning() << "test server:" << error;
    }
    ~ServerDatabase()
    {
        if (!address.isEmpty())
            TestServer::dropDatabase(name);
    }
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    // Whether a test server is given at all (scripts/test.sh gives one); a test that needs
    // one is skipped otherwise.
    static bool available() { return !qEnvironmentVariable("HARVELON_TEST_SERVER").isEmpty(); }
};
