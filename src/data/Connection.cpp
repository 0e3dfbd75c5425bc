#include "data/Connection.h"

#include "common/Failure.h"
#include "data/JapaneseCollation.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/StatementTranslator.h"
#include "files/DatabaseAddress.h"
#include "files/DatabaseError.h"
#include "files/DatabaseLock.h"
#include "files/FileCheck.h"
#include "files/RegisterLeftovers.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"
#include "server/ServerOpener.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

const QString Connection::name = QStringLiteral("cnQuelPatent");

namespace {
RegisterLocation g_location;
DatabaseLock g_lock;
QString g_otherHolder;
QString g_leftoverReport;
bool g_compacting = false;
QString g_writeRefusal;

std::unique_ptr<FileCheck> g_check;

// A refused file leaves no connection behind.
bool refuse(QString *error, const QString &text)
{
    Connection::close();
    return fail(error, text);
}

// Until its check has passed, the file is only read: SQLite itself refuses any write.
bool setQueryOnly(QSqlDatabase db, bool on, QString *reason)
{
    QSqlQuery pragma(db);
    if (pragma.exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF")))
        return true;
    *reason = DatabaseError::of(pragma);
    return false;
}

// The verdict of the pending check, which then ends.
QString endCheck()
{
    const QString verdict = g_check->verdict();
    g_check.reset();
    return verdict;
}

// A file that passed may be written from now on.
QString settle(QSqlDatabase db)
{
    QString reason = endCheck();
    if (reason.isEmpty())
        setQueryOnly(db, false, &reason);
    return reason;
}

// A damaged file is told as damaged, whatever else its damage made fail.
QString damageFirst(const QString &reason)
{
    const QString verdict = g_check ? endCheck() : QString();
    return verdict.isEmpty() ? reason : verdict;
}

// A register of an earlier version is brought to this version's declarations and indexes (a
// server's upgrade makes its indexes itself).
bool upgraded(QSqlDatabase db, QString *reason)
{
    if (SchemaUpgrade::apply(db, reason) && (SqlDialects::of(db) == SqlDialect::Postgres || Schema::ensureIndexes(db, reason)))
        return true;
    *reason = QStringLiteral("データベースを更新できません。\n") + *reason;
    return false;
}

// The upgrade and the indexes are the only writes of an open. With the check still running, a
// file of this version, which needs neither, is left as it is; any other waits for the verdict.
bool upToDate(QSqlDatabase db, QString *reason)
{
    if (g_check) {
        const std::optional<bool> upgrade = SchemaUpgrade::isNeeded(db, reason);
        if (!upgrade)
            return false;
        const std::optional<bool> indexes = *upgrade ? std::optional<bool>(false) : Schema::hasIndexes(db, reason);
        if (!indexes)
            return false;
        if (*indexes)
            return true;
        *reason = settle(db);
        if (!reason->isEmpty())
            return false;
    }
    return upgraded(db, reason);
}

// Whether the file can serve as the program's database; otherwise the reason. Every query of
// the checks ends with its function, before the connection may be closed again.
bool usable(QSqlDatabase db, const QString &path, Connection::Verdict verdict, QString *reason)
{
    *reason = FileCheck::readable(db);
    if (!reason->isEmpty())
        return false;
    if (verdict == Connection::Verdict::AtOpen)
        *reason = FileCheck::damage(db);
    else if (setQueryOnly(db, true, reason))
        g_check = std::make_unique<FileCheck>(path);
    if (!reason->isEmpty() || !Schema::verify(db, reason))
        return false;
    return upToDate(db, reason);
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
        return fail(error, DatabaseError::of(query));
    if (!query.value(1).toBool())
        *writeRefusal = QStringLiteral("利用者「%1」にはこのデータベースを変更する権限がないため、閲覧モードで開きました。").arg(query.value(0).toString());
    return true;
}

// A register's tables and indexes are a few hundred megabytes at most, which the server holds
// in memory: a page found through an index costs about what the next page of a scan does, not
// the four times that the server assumes of a disk. With that assumption it scans and hashes a
// whole table of applications to join the few hundred rows that an index finds in a period.
bool plannedForCachedPages(QSqlDatabase db, QString *reason)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SET random_page_cost = 1.1")))
        return true;
    *reason = DatabaseError::of(query);
    return false;
}

bool openServer(const RegisterLocation &location, QString *error)
{
    QString reason;
    const std::optional<DatabaseAddress> address = location.address(&reason);
    if (!address)
        return refuse(error, reason);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection::name);
        if (ServerOpener::open(db, *address, &reason)) {
            if (!Schema::verify(db, &reason))
                reason = QStringLiteral("サーバーのデータベース %1 はHarvelonのデータベースではありません。\n").arg(address->shown()) + reason;
            else
                ok = readWriteRights(db, &g_writeRefusal, &reason) && plannedForCachedPages(db, &reason) && upgraded(db, &reason);
        }
    }
    if (!ok)
        return refuse(error, reason);
    g_location = location;
    return true;
}

} // namespace

bool Connection::open(const RegisterLocation &location, QString *error, Verdict verdict, Purpose purpose)
{
    close();
    g_compacting = false;
    if (location.isServer())
        return openServer(location, error);
    const QString &path = location.text();
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(error, QStringLiteral("ファイルがありません。"));
    if (!info.isFile())
        return refuse(error, QStringLiteral("ファイルではありません。"));
    QString holder;
    const DatabaseLock::Outcome outcome = g_lock.take(path, DatabaseLock::Use::Working, &holder);
    switch (outcome) {
    case DatabaseLock::Outcome::Taken:
    case DatabaseLock::Outcome::Shared:
        if (outcome == DatabaseLock::Outcome::Shared)
            g_otherHolder = holder;
        break;
    case DatabaseLock::Outcome::InUse: // only a compaction is refused for programs at work
        break;
    case DatabaseLock::Outcome::Compacting:
        g_compacting = true;
        return refuse(error, QStringLiteral("データベースは最適化中です（%1）。\n最適化が終わるまでお待ち下さい。").arg(holder));
    case DatabaseLock::Outcome::Unwritable:
        // A folder that this user may write is one where a compaction may replace the
        // database: working there without the lock would let it do so under this program.
        // Where the folder may only be read, nothing here can write the database either.
        if (QFileInfo(QFileInfo(DatabaseLock::fileOf(path)).absolutePath()).isWritable())
            return refuse(error, QStringLiteral("%1。このため、データベースを使用中として登録できません（最適化から守られません）。\n"
                                                "ロックファイルを作った利用者かシステムの管理者に、データベースと同じ権限とグループに直してもらうか、"
                                                "すべてのHarvelonを終了してからロックファイルを削除して下さい。")
                                     .arg(holder));
        break;
    }
    // What an interrupted compaction or copy left beside the file is judged before the file is
    // opened, since its temporary copy may hold the only complete data. A program that writes
    // removes what is redundant, and only while it has the file alone, so that no other program
    // is writing a copy beside it; one that only reads names what it found. Beside other
    // programs at work the file is open already, and there is nothing to judge.
    // They lie beside the file itself, wherever a link to it lies.
    const QString file = location.resolvedFile();
    if (RegisterLeftovers(file).anyFound()) {
        const bool reading = purpose == Purpose::Reading;
        RegisterLeftovers leftovers(file, reading ? RegisterLeftovers::Removal::Never : RegisterLeftovers::Removal::Allowed);
        if (reading)
            leftovers.tidy();
        else if (g_lock.isHeld())
            g_lock.whileAlone([&leftovers] { leftovers.tidy(); });
        g_leftoverReport = leftovers.report();
        if (leftovers.keepsDatabaseClosed()) {
            const QString report = g_leftoverReport;
            return refuse(error, report);
        }
    }

    QString reason;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            ok = usable(db, path, verdict, &reason) && JapaneseCollation::install(db, &reason);
        else
            reason = DatabaseError::of(db);
    }
    // No handle of the connection is left here, so a refused file closes without a warning.
    if (!ok)
        return refuse(error, damageFirst(reason));
    g_location = location;
    return true;
}

bool Connection::takeVerdict(QString *error)
{
    if (!g_check)
        return true;
    QString reason;
    {
        QSqlDatabase db = database();
        reason = settle(db);
    }
    return reason.isEmpty() || refuse(error, reason);
}

void Connection::close()
{
    // The check reads the file until it ends: it must not outlive the lock or the connection.
    g_check.reset();
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    g_location = RegisterLocation();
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

const RegisterLocation &Connection::location()
{
    return g_location;
}

QString Connection::otherHolder()
{
    return g_otherHolder;
}

QString Connection::leftoverReport()
{
    return g_leftoverReport;
}

QString Connection::writeRefusal()
{
    return g_writeRefusal;
}

bool Connection::refusedForCompaction()
{
    return g_compacting;
}
