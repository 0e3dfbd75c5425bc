#pragma once

#include "files/SqlDialect.h"

#include <QString>
#include <QStringList>

// A table or column name as a statement writes it: between double quotes, with every double
// quote inside doubled, so that any name stays one identifier. The server folds unquoted names
// to lower case, and its tables are made with ASCII letters in lower case (tel, id), so that a
// statement's TEL and a quoted "TEL" name the same column there, as they do in the file.
struct SqlName
{
    static QString quoted(const QString &name, SqlDialect dialect = SqlDialect::Sqlite)
    {
        QString text = name;
        if (dialect == SqlDialect::Postgres) {
            for (QChar &c : text) {
                if (c >= u'A' && c <= u'Z')
                    c = c.toLower();
            }
        }
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }

    // The names of columns (of anything with a name), each quoted, joined by commas: the column
    // list of a SELECT or an INSERT.
    template <typename Columns>
    static QString quotedList(const Columns &columns, SqlDialect dialect)
    {
        QStringList names;
        for (const auto &column : columns)
            names.append(quoted(column.name, dialect));
        return names.join(QStringLiteral(", "));
    }
};
