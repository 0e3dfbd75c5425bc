#pragma once

#include "data/RowReader.h"

struct sqlite3;
struct sqlite3_stmt;

// Reads through SQLite's own interface on the handle of a Qt SQL connection, so that reads see
// what the connection sees (its transaction included) and values are made once, not converted
// by the driver and again by the caller.
class SqliteRowReader final : public RowReader
{
public:
    explicit SqliteRowReader(sqlite3 *connection);
    ~SqliteRowReader() override;
    SqliteRowReader(const SqliteRowReader &) = delete;
    SqliteRowReader &operator=(const SqliteRowReader &) = delete;

    bool exec(const QString &sql, const QVariantList &parameters, QString *error) override;
    QStringList fieldNames() const override;
    bool next() override;
    QVariant value(int field) const override;
    qint64 integer(int field) const override;
    KeyCell keyCell(int field, QVector<QVariant> *others) const override;
    QString failure() const override { return m_failure; }

    // Binds a parameter as exec() binds it (index from 1): integers, doubles, null, and any
    // other value as its text. SQLite's result code.
    static int bindParameter(sqlite3_stmt *statement, int index, const QVariant &parameter);

private:
    QString lastError() const;
    // Ends the statement, so that it holds no read lock on the file.
    void finish();

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
    QString m_failure;
};
