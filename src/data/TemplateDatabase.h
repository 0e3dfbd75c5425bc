#pragma once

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
};
