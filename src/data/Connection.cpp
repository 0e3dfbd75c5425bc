#include "data/Connection.h"

#include "common/Failure.h"
#include "data/DatabaseAddress.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLock.h"
#include "data/JapaneseCollation.h"
#include "data/RegisterLeftovers.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlDialect.h"
#include "data/SqlName.h"
#include "data/StatementTranslator.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

const QString Connection::name = QStringLiteral("cnQuelPatent");

namespace {
QString g_path;
DatabaseLock g_lock;
QString g_otherHolder;
QString g_leftoverReport;
bool g_compacting = false;
bool g_server = false;
QString g_writeRefusal;

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

// A refused file leaves no connection behind.
bool refuse(QString *error, const QString &text)
{
    Connection::close();
    return fail(error, text);
}

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

bool isDamage(const QSqlError &error)
{
    constexpr int sqliteCorrupt = 11;
    return primaryCode(error) == sqliteCorrupt;
}

// Another program writing for longer than the wait is no reason to doubt the file.
bool isBusy(const QSqlError &error)
{
    return primaryCode(error) == kSqliteBusy || primaryCode(error) == kSqliteLocked;
}

QString busy(const QSqlError &error)
{
    return QStringLiteral("データベースは他のプログラムが書き込み中です。しばらく待ってからもう一度開いて下さい。\n") + DatabaseError::detail(error);
}

QString damaged(const QString &detail)
{
    return QStringLiteral("データベースが破損しています。\n詳細: ") + detail;
}

// SQLite opens any file lazily; the first read tells whether it is a database at all.
QString notADatabase(QSqlDatabase db)
{
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next())
        return QString();
    if (isDamage(probe.lastError()))
        return damaged(probe.lastError().text());
    if (isBusy(probe.lastError()))
        return busy(probe.lastError());
    return QStringLiteral("データベースではありません。\n") + DatabaseError::detail(probe.lastError());
}

// A damaged page would otherwise show as rows that are simply not there, or as an ID that
// seems free; the quick check reads every page of the file once. Its first finding is named,
// without the header lines it puts before its findings.
QString damage(QSqlDatabase db)
{
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check(3)")))
        return isBusy(check.lastError()) ? busy(check.lastError()) : damaged(check.lastError().text());
    QStringList findings;
    while (check.next()) {
        for (const QString &line : check.value(0).toString().split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("***")))
                findings.append(line.trimmed());
        }
    }
    if (check.lastError().isValid())
        return damaged(check.lastError().text());
    if (findings == QStringList{QStringLiteral("ok")})
        return QString();
    if (findings.isEmpty())
        return damaged(QStringLiteral("検査結果を読めません"));
    return damaged(findings.size() == 1 ? findings.first() : findings.first() + QStringLiteral(" ほか"));
}

// Whether the file can serve as the program's database; otherwise the reason. Every query of
// the checks ends with its function, before the connection may be closed again.
bool usable(QSqlDatabase db, QString *reason)
{
    *reason = notADatabase(db);
    if (reason->isEmpty())
        *reason = damage(db);
    if (!reason->isEmpty() || !Schema::verify(db, reason))
        return false;
    if (!SchemaUpgrade::apply(db, reason) || !Schema::ensureIndexes(db, reason)) {
        *reason = QStringLiteral("データベースを更新できません。\n") + *reason;
        return false;
    }
    return true;
}
// A server that refuses a desk is told apart by what libpq says, which is the only account it
// gives before a session exists.
QString serverRefusal(const QSqlError &error, const DatabaseAddress &address)
{
    const QString text = error.text();
    const auto says = [&](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    QString sentence;
    if (says("password") || says("authentication") || (says("role \"") && says("does not exist")))
        sentence = QStringLiteral("サーバーがログインを拒否しました（利用者: %1）。パスワードは ~/.pgpass などに置いて下さい。")
                       .arg(address.user().isEmpty() ? QStringLiteral("既定") : address.user());
    else if (says("database \"") && says("does not exist"))
        sentence = QStringLiteral("サーバーにデータベース「%1」がありません。").arg(address.database());
    else
        sentence = QStringLiteral("サーバー %1 に接続できません。サーバーが動いているか、アドレスが正しいかを確かめて下さい。").arg(address.shown());
    return sentence + u'\n' + DatabaseError::detail(error);
}

// A role that may not change every table of the register works as a viewer, whatever the
// settings say: the server would refuse each of its writes.
bool readWriteRights(QSqlDatabase db, QString *writeRefusal, QString *error)
{
    QSqlQuery query(db);
    QStringList checks;
    // Several privileges named in one check ask whether any of them is held; each is asked alone.
    for (const Schema::Table &table : Schema::tables()) {
        for (const char *privilege : {"INSERT", "UPDATE", "DELETE"})
            checks.append(QStringLiteral("has_table_privilege(%1, '%2')")
                              .arg(StatementTranslator::quoted(SqlName::quoted(table.name, SqlDialect::Postgres)),
                                   QLatin1String(privilege)));
    }
    if (!query.exec(QStringLiteral("SELECT current_user, ") + checks.join(QStringLiteral(" AND "))) || !query.next())
        return fail(error, DatabaseError::describe(query.lastError()));
    if (!query.value(1).toBool())
        *writeRefusal = QStringLiteral("利用者「%1」にはこのデータベースを変更する権限がないため、閲覧モードで開きました。").arg(query.value(0).toString());
    return true;
}

bool openServer(const QString &text, QString *error)
{
    QString reason;
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(text, &reason);
    if (!address)
        return refuse(error, reason);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return refuse(error, QStringLiteral("PostgreSQLのドライバー（パッケージ libqt6sql6-psql）がないため、サーバーに接続できません。"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection::name);
        address->applyTo(db);
        if (!db.open())
            reason = serverRefusal(db.lastError(), *address);
        else if (!Schema::verify(db, &reason))
            reason = QStringLiteral("サーバーのデータベース %1 はHarvelonのデータベースではありません。\n").arg(address->shown()) + reason;
        else
            ok = readWriteRights(db, &g_writeRefusal, &reason);
    }
    if (!ok)
        return refuse(error, reason);
    g_server = true;
    g_path = text.trimmed();
    return true;
}

} // namespace

bool Connection::open(const QString &path, QString *error)
{
    close();
    g_compacting = false;
    if (DatabaseAddress::isServer(path))
        return openServer(path, error);
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(error, QStringLiteral("ファイルがありません。"));
    if (!info.isFile())
        return refuse(error, QStringLiteral("ファイルではありません。"));
    QString holder;
    switch (g_lock.take(path, DatabaseLock::Use::Working, &holder)) {
    case DatabaseLock::Outcome::Taken: {
        // Alone on the file: nothing else can be writing beside it, so what an interrupted
        // compaction or copy left there is tidied, or the reason not to open the file is told.
        RegisterLeftovers leftovers(path);
        leftovers.tidy();
        g_leftoverReport = leftovers.report();
        if (leftovers.keepsDatabaseClosed()) {
            const QString report = g_leftoverReport;
            return refuse(error, report);
        }
        break;
    }
    case DatabaseLock::Outcome::Shared:
        g_otherHolder = holder;
        break;
    case DatabaseLock::Outcome::InUse: // only a compaction is refused for programs at work
        break;
    case DatabaseLock::Outcome::Compacting:
        g_compacting = true;
        return refuse(error, QStringLiteral("データベースは最適化中です（%1）。\n最適化が終わるまでお待ち下さい。").arg(holder));
    case DatabaseLock::Outcome::Unwritable:
        // A folder where no lock file can be made is one where no compaction can work either
        // (its copy is written beside the database), so the program goes on without the lock.
        break;
    }

    QString reason;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            ok = usable(db, &reason) && JapaneseCollation::install(db, &reason);
        else
            reason = DatabaseError::describe(db.lastError());
    }
    // No handle of the connection is left here, so a refused file closes without a warning.
    if (!ok)
        return refuse(error, reason);
    g_path = path;
    return true;
}

void Connection::close()
{
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    g_path.clear();
    g_server = false;
    g_writeRefusal.clear();
    g_lock.release();
    g_otherHolder.clear();
    g_leftoverReport.clear();
}

bool Connection::isOpen()
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QSqlDatabase Connection::database()
{
    return QSqlDatabase::database(name, false);
}

QString Connection::path()
{
    return g_path;
}

QString Connection::otherHolder()
{
    return g_otherHolder;
}

QString Connection::leftoverReport()
{
    return g_leftoverReport;
}

bool Connection::isServer()
{
    return g_server;
}

QString Connection::writeRefusal()
{
    return g_writeRefusal;
}

QString Connection::shownName()
{
    if (!g_server)
        return g_path;
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(g_path, nullptr);
    return address ? address->shown() : g_path;
}

bool Connection::refusedForCompaction()
{
    return g_compacting;
}
