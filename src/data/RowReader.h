#pragma once

#include "data/KeyCell.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// Reads the rows of one statement for a row set, on either engine, with values as a row set
// holds them: texts as QString, integers as qlonglong, dates as ISO text, null as null. A
// failure is a sentence for the user (DatabaseError's), never an early end of the rows.
class RowReader
{
public:
    virtual ~RowReader() = default;

    // The reader that suits the named connection: the engine's own interface (SQLite's, or
    // libpq for the server) on the connection's handle, where Qt SQL's conversion of every
    // value would cost most; Qt SQL where that handle cannot take the statement.
    static std::unique_ptr<RowReader> on(const QString &connectionName);

    // For a list too long to hold: the next statement's rows come from the engine one at a
    // time, where a server's otherwise come whole in one reply. A failure may then come
    // between rows (next() false, failure() set).
    virtual void readOneRowAtATime() {}
    // Runs sql with parameters bound to its "?" in order; false with *error when refused.
    virtual bool exec(const QString &sql, const QVariantList &parameters, QString *error) = 0;
    // The names of the result's columns as the engine gives them.
    virtual QStringList fieldNames() const = 0;
    // Steps to the next row; false at the end and on a failure, which failure() then names.
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;
    virtual qint64 integer(int field) const = 0;
    // The value as a row set holds its keys, without a QVariant where the engine's own value
    // allows; any other value is appended to others.
    virtual KeyCell keyCell(int field, QVector<QVariant> *others) const { return KeyCell::of(value(field), others); }
    virtual QString failure() const = 0;
};
