#pragma once

#include <QSqlError>
#include <QString>

// What a refusal of the database means to the user: one Japanese sentence for each kind of
// failure (read-only, in use, disk full, damaged, …), with the driver's own text, which is
// English, at most in a detail line below it.
class DatabaseError
{
public:
    // The sentence and the detail line. connectionLost tells that the connection the error
    // came on is gone (the caller knows it from the connection, which the error does not carry).
    static QString describe(const QSqlError &error, bool connectionLost = false);
    // The sentence alone.
    static QString sentence(const QSqlError &error, bool connectionLost = false);
    // "詳細: " and the driver's text; empty when the driver said nothing.
    static QString detail(const QSqlError &error);
};
