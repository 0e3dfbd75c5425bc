#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3_stmt;

// One INSERT of a conversion, prepared once and run for every row. Into a file it goes through
// SQLite's own interface on the connection's handle (inside the connection's transaction):
// Qt SQL's binding names and converts every value again, which would cost the conversion of
// a large register more than the reading of the old file. Into a server, through Qt SQL.
class ConversionInsert
{
public:
    explicit ConversionInsert(QSqlDatabase db);
    ~ConversionInsert();
    ConversionInsert(const ConversionInsert &) = delete;
    ConversionInsert &operator=(const ConversionInsert &) = delete;

    bool prepare(const QString &sql, QString *error);
    // values: as JetValue::bound() gives them. False with the engine's reason.
    bool insert(const QVariantList &values, QString *error);

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    sqlite3_stmt *m_statement = nullptr;
};
