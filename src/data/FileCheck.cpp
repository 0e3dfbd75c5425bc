#include "data/FileCheck.h"

#include "common/SafeFile.h"
#include "data/OwnConnection.h"
#include "files/DatabaseError.h"
#include "files/RegisterFile.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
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

} // namespace

FileCheck::FileCheck(const QString &path)
    // Where no thread can be started the check runs when its verdict is asked for, on the
    // asking thread: later, but never skipped.
    : m_verdict(std::async(std::launch::async | std::launch::deferred, [path] {
        OwnConnection own(QStringLiteral("quick-check"));
        QString error;
        return own.openFile(path, true, &error) ? damage(own.database()) : error;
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
    if (primaryCode(probe.lastError()) == kSqliteCorrupt)
        return damaged(probe.lastError().text());
    if (isBusy(probe.lastError()))
        return busy(probe.lastError());
    // The journal of a change that ended half-way must be played back before the file is read;
    // one that this user may not read (another user's, in a folder that does not give new files
    // the register's group) keeps a sound database closed to them only.
    const QString journal = RegisterFile::journalOf(SafeFile::resolved(db.databaseName()));
    if (primaryCode(probe.lastError()) == kSqliteCantOpen && QFileInfo::exists(journal) && !QFileInfo(journal).isReadable())
        return QStringLiteral("データベースへの前回の変更が途中で終わっていますが、その変更を戻すためのファイル「%1」をこの利用者は読めません。\n"
                              "このファイルを作った利用者がデータベースを一度開くと戻ります（管理者がファイルのグループと権限をデータベースと同じにしても開けます）。"
                              "ファイルは削除しないで下さい。\n")
                   .arg(journal)
               + DatabaseError::detail(probe.lastError());
    return QStringLiteral("データベースではありません。\n") + DatabaseError::detail(probe.lastError());
}

// A damaged page would otherwise show as rows that are simply not there, or as an ID that
// seems free. The first finding is named, without the header lines the check puts before its
// findings.
QString FileCheck::damage(QSqlDatabase db)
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
