#pragma once

class QSqlDatabase;

// A server connection that the server dropped (it restarted, the network broke) is opened
// again with the address it was opened with, so that a desk goes on where it stopped once the
// server answers again, without retyping the address or losing what waits to be stored.
class LostConnection
{
public:
    // True when the connection is to a server that no longer answered on it and it has now
    // been opened anew; false for a file, for a connection that still answers (the failure
    // was the server's own verdict) and while the server does not answer.
    static bool reopen(QSqlDatabase &db);
};
