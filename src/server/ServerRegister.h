#pragma once

#include "files/RegisterLocation.h"

#include <QString>

// A register on a PostgreSQL server: made in an empty database that an administrator created
// for it, the tables and the usual templates in one transaction.
class ServerRegister
{
public:
    // Creates the register in the server's database. A database that holds tables
    // already is refused, so that nothing of another program's is touched.
    static bool create(const RegisterLocation &server, QString *error);
};
