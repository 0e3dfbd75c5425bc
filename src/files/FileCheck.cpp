#include "files/FileCheck.h"

#include "common/SafeFile.h"
#include "files/DatabaseError.h"
#include "files/RegisterFile.h"
#include "files/SqliteFile.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Another program writing for longer than the wait is no reason to doubt the file.
bool isBusy(const QSqlError &error)
{
    const int code = DatabaseError::sqliteCode(error);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString busy(const QSqlError &error)
{
    return QStringLiteral("データベースは他のプログラムが書き込み中です。しばらく待ってからもう一度開いて下さい。\n") + DatabaseError::detail(error);
}

QString damaged(const QString &detail)
{
    return QStringLiteral("データベースが破損しています。\n詳細: ") + detail;
}

// A damaged page would otherwise show as rows that are simply not there, or as an ID that
// seems free. The first finding is named.
QString damageOf(const SqliteFile &db)
{
    QString error;
    if (!db.isOpen(&error))
        return error;
    // A check that cannot run is worded from SQLite's own code and text.
    const std::optional<QStringList> findings = db.quickCheck(&error, 3);
    if (!findings) {
        const QSqlError error = db.lastSqlError();
        return isBusy(error) ? busy(error) : damaged(error.text());
    }
    if (findings->isEmpty())
        return QString();
    return damaged(findings->size() == 1 ? findings->first() : findings->first() + QStringLiteral(" ほか"));
}

} // namespace

FileCheck::FileCheck(const QString &path)
    // Where no thread can be started the check runs when its verdict is asked for, on the
    // asking thread: later, but never skipped.
    : m_verdict(std::async(std::launch::async | std::launch::deferred, [path] {
        return damageOf(SqliteFile(path, SQLITE_OPEN_READONLY));
    }))
{
}

FileCheck::~FileCheck()
{
    if (m_verdict.valid())
        m_verdict.wait();
}

QString FileCheck::verdict()
{
    return m_verdict.get();
}

// SQLite opens any file lazily; the first read tells whether it is a database at all.
QString FileCheck::readable(QSqlDatabase db)
{
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next())
        return QString();
    if (DatabaseError::sqliteCode(probe.lastError()) == SQLITE_CORRUPT)
        return damaged(probe.lastError().text());
    if (isBusy(probe.lastError()))
        return busy(probe.lastError());
    // The journal of a change that ended half-way must be played back before the file is read;
    // one that this user may not read (another user's, in a folder that does not give new files
    // the register's group) keeps a sound database closed to them only.
    const QString journal = RegisterFile::journalOf(SafeFile::resolved(db.databaseName()));
    if (DatabaseError::sqliteCode(probe.lastError()) == SQLITE_CANTOPEN && QFileInfo::exists(journal) && !QFileInfo(journal).isReadable())
        return QStringLiteral("データベースへの前回の変更が途中で終わっていますが、その変更を戻すためのファイル「%1」をこの利用者は読めません。\n"
                              "このファイルを作った利用者がデータベースを一度開くと戻ります（管理者がファイルのグループと権限をデータベースと同じにしても開けます）。"
                              "ファイルは削除しないで下さい。\n")
                   .arg(journal)
               + DatabaseError::detail(probe.lastError());
    return QStringLiteral("データベースではありません。\n") + DatabaseError::detail(probe.lastError());
}

QString FileCheck::damage(QSqlDatabase db)
{
    return damageOf(SqliteFile(SqliteFile::handleOf(db)));
}
