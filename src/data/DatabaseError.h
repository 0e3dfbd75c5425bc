#pragma once

#include <QSqlError>
#include <QString>

// What a refusal of the database means to the user: one Japanese sentence for each kind of
// failure (read-only, in use, disk full, damaged, …), with the driver's own text, which is
// English, at most in a detail line below it.
class DatabaseError
{
public:
    // The sentence and the detail line.
    static QString describe(const QSqlError &error);
    // The sentence alone.
    static QString sentence(const QSqlError &error);
    // "詳細: " and the driver's text; empty when the driver said nothing.
    static QString detail(const QSqlError &error);
};
