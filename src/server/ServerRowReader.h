#pragma once

#include "data/RowReader.h"

#include <QSqlDatabase>

struct pg_conn;
struct pg_result;

// Reads through libpq on the handle of a Qt SQL connection to the server, so that reads see what
// the connection sees (its transaction included) and a result comes whole in one reply, its
// values made once. Qt's driver asks for the rows of a forward-only read one reply each and
// converts every value on the way, which costs three times what the server takes to send them.
// Values come as the driver gives them (its types for the server's), dates as ISO text.
class ServerRowReader final : public RowReader
{
public:
    explicit ServerRowReader(pg_conn *connection);
    ~ServerRowReader() override;
    ServerRowReader(const ServerRowReader &) = delete;
    ServerRowReader &operator=(const ServerRowReader &) = delete;

    // The libpq connection under a Qt SQL connection to the server, when it can take a
    // statement now; null for any other connection, and for one in the middle of a forward-only
    // Qt SQL read, which only the driver can end.
    static pg_conn *idleHandleOf(const QSqlDatabase &db);

    void readOneRowAtATime() override { m_oneAtATime = true; }
    bool exec(const QString &sql, const QVariantList &parameters, QString *error) override;
    QStringList fieldNames() const override;
    bool next() override;
    QVariant value(int field) const override;
    qint64 integer(int field) const override;
    KeyCell keyCell(int field, QVector<QVariant> *others) const override;
    QString failure() const override { return m_failure; }

private:
    // A statement with Qt SQL's "?" marks written with the server's numbered ones ($1, $2, …);
    // a "?" in quoted text, a quoted name or a comment stays as it is.
    static QString numberedMarks(const QString &sql);
    QString lastError() const;
    void clear();
    // One row at a time: the next reply, false at the end of the rows or on a failure.
    bool nextReply();
    // Reads away what is left of a statement sent, so that the connection takes the next.
    void finish();

    pg_conn *m_connection;
    pg_result *m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    bool m_oneAtATime = false;
    bool m_sending = false; // replies of the statement are still to come
    QString m_failure;
};
