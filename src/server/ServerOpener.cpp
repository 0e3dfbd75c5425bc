/*
 * Opens Qt SQL connections to a PostgreSQL server and puts a failure into words. open() lets Qt's
 * driver try first; if that fails, probe() repeats the attempt through libpq to get the SQLSTATE,
 * and refusal() picks the sentence for it. lost() judges later whether an error came from a
 * connection that is gone; open() hands it to DatabaseError before connecting.
 */
#include "server/ServerOpener.h"

#include "common/Failure.h"
#include "files/DatabaseAddress.h"
#include "files/DatabaseError.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace {

// Warnings are kept for the log; notices and the like are the server talking to itself.
void quietNotices(void *, const PGresult *result)
{
    // The severity is read in its untranslated form, since the plain field follows the server's
    // language and might not match WARNING.
    const char *severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && qstrcmp(severity, "WARNING") == 0)
        qWarning("%s", PQresultErrorMessage(result));
}

PGconn *handleOf(const QSqlDriver *driver)
{
    // Qt wraps the pointer in a QVariant, so constData() points at the stored pointer and the cast
    // has one level more. The type name is checked first, because another driver's handle would be
    // misread as a PGconn.
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

struct Refusal
{
    QString state;
    bool needsPassword = false;
    QString words;
};

// A refused connection tried again with libpq itself, which tells its SQLSTATE in verbose
// messages from the start of the connection on and says whether a password was missing.
Refusal probe(const DatabaseAddress &address)
{
    // libpq takes bare pointers, so the converted texts are kept here until the connection has
    // been started.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    for (const auto &[key, value] : address.libpqParameters()) {
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
    }
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    Refusal refusal;
    PGconn *connection = PQconnectStartParams(keyPointers.data(), valuePointers.data(), 0);
    if (!connection)
        return refusal;
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    // libpq ignores connect_timeout when a connection is polled by hand, so the limit is kept
    // here; a setting of 0 gives one second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(qMax(address.connectTimeoutSeconds(), 1));
    // A connection just started counts as waiting to write, which is how libpq wants the first
    // round handled.
    PostgresPollingStatusType polled = PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        // The socket is asked for in each round, as libpq may change it while it goes through the
        // addresses of a host.
        pollfd socket{PQsocket(connection), short(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd >= 0 && ::poll(&socket, 1, int(left)) < 0)
            break;
        polled = PQconnectPoll(connection);
    }
    refusal.words = QString::fromLocal8Bit(PQerrorMessage(connection)).trimmed();
    refusal.needsPassword = PQconnectionNeedsPassword(connection);
    // "SEVERITY:  SQLSTATE: message", the severity in the server's language.
    static const QRegularExpression state(QStringLiteral(":  ([0-9A-Z]{5}): "));
    // With "FATAL:  28P01: password authentication failed" the capture is 28P01. A network failure
    // carries no such code, and the state stays empty.
    const QRegularExpressionMatch found = state.match(refusal.words);
    if (found.hasMatch())
        refusal.state = found.captured(1);
    PQfinish(connection);
    return refusal;
}

} // namespace

bool ServerOpener::open(QSqlDatabase &db, const DatabaseAddress &address, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(error, QStringLiteral("PostgreSQLのドライバー（パッケージ libqt6sql6-psql）がないため、サーバーに接続できません。"));
    DatabaseError::judgeLostBy(&ServerOpener::lost);
    address.applyTo(db);
    if (db.open()) {
        if (PGconn *connection = handleOf(db.driver()))
            PQsetNoticeReceiver(connection, quietNotices, nullptr);
        return true;
    }
    const QString driverWords = db.lastError().text().trimmed();
    const Refusal refused = probe(address);
    // If the second attempt brought no words, for instance because it got through, the driver's
    // own are shown.
    const QString words = refused.words.isEmpty() ? driverWords : refused.words;
    return fail(error, refusal(refused.state, refused.needsPassword, address) + (words.isEmpty() ? QString() : QStringLiteral("\n詳細: ") + words));
}

// A missing password is judged before the other codes, because libpq can then give up by itself
// and leave the state empty. Any other empty state falls through to the last sentence.
QString ServerOpener::refusal(const QString &state, bool needsPassword, const DatabaseAddress &address)
{
    const QString user = address.user().isEmpty() ? QStringLiteral("既定") : address.user();
    // 28000: no rule of the server's lets this user in (pg_hba.conf), or no such role;
    // 28P01: a wrong password.
    if (needsPassword || state == QStringLiteral("28000") || state == QStringLiteral("28P01"))
        return QStringLiteral("サーバーがログインを拒否しました（利用者: %1）。パスワードは ~/.pgpass などに置いて下さい。"
                              "利用者名と、サーバーがこの端末からのログインを認めているかを確かめて下さい。")
            .arg(user);
    if (state == QStringLiteral("3D000"))
        return QStringLiteral("サーバーにデータベース「%1」がありません。").arg(address.database());
    if (state == QStringLiteral("42501"))
        return QStringLiteral("利用者「%1」にはデータベース「%2」に接続する権限がありません。").arg(user, address.database());
    if (state == QStringLiteral("53300"))
        return QStringLiteral("サーバー %1 は接続数の上限に達しています。しばらくしてからやり直して下さい。").arg(address.shown());
    // Class 57P covers 57P01, an administrator's shutdown, and 57P03, a server not yet ready for
    // connections.
    if (state.startsWith(QStringLiteral("57P")))
        return QStringLiteral("サーバー %1 は起動中か停止中です。しばらくしてからやり直して下さい。").arg(address.shown());
    if (!state.isEmpty())
        return QStringLiteral("サーバー %1 が接続を拒否しました（SQLSTATE %2）。").arg(address.shown(), state);
    return QStringLiteral("サーバー %1 に接続できません。サーバーが動いているか、アドレスが正しいかを確かめて下さい。").arg(address.shown());
}

bool ServerOpener::lost(const QSqlDriver *driver, const QSqlError &error)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    // Qt's driver closes a connection that libpq gave up, and then runs nothing on it.
    if (!driver->isOpen() || error.nativeErrorCode().startsWith(QStringLiteral("08")) || error.type() == QSqlError::ConnectionError)
        return true;
    // A closed connection has no handle left.
    const PGconn *connection = handleOf(driver);
    // The driver can still count as open here, so libpq's own status decides.
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}
