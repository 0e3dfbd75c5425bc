#include "data/Connection.h"

#include "common/Failure.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLock.h"
#include "data/JapaneseCollation.h"
#include "data/RegisterLeftovers.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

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
} // namespace

bool Connection::open(const QString &path, QString *error)
{
    close();
    g_compacting = false;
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

bool Connection::refusedForCompaction()
{
    return g_compacting;
}
