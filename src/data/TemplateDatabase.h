#pragma once

#include <QSqlDatabase>
#include <QString>

// The empty database from which every new working database is copied: the five tables and
// the office's usual templates of intermediate-processing contents.
class TemplateDatabase
{
public:
    // Writes a new template at path (which must not exist yet).
    static bool create(const QString &path, QString *error);
    // Makes the template when it is missing; an existing one is left alone.
    static bool ensure(const QString &path, QString *error);
    // Declares the tables in db and puts the usual templates in, inside the caller's
    // transaction: the template file and a new register on a server begin alike.
    static bool fill(QSqlDatabase db, QString *error);
};
