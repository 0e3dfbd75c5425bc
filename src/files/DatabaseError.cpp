/*
 * Turns a failed database call into the text shown to the user. The last error of a query or
 * connection is first put to an installed test that says whether its connection is gone, then
 * worded as a sentence by its code, with the driver's text on a line below. Five-character codes
 * are read as SQLSTATE, others as SQLite result codes. The test is the one shared state; until it
 * is installed, a loss is recognised only from the error itself.
 */
#include "files/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<DatabaseError::LostTest> g_lostTest{nullptr};

bool isLost(const QSqlDriver *driver, const QSqlError &error)
{
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // installs a test in between.
    const DatabaseError::LostTest test = g_lostTest.load();
    return test && test(driver, error);
}

// The server names its failures by SQLSTATE, five characters; SQLite's codes have at most four
// digits.
QString serverSentence(const QString &state)
{
    const QString lost = QStringLiteral("サーバーとの接続が切れたため、処理できませんでした。変更は登録されていません。接続を確かめてからやり直して下さい。");
    // 57P01, a shutdown by the administrator, counts as lost; 57014, a cancelled query, does not
    // and gets the general sentence at the end.
    if (state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("57P")))
        return lost;
    if (state == QStringLiteral("42501"))
        return QStringLiteral("データベースを読み書きする権限がありません。");
    if (state == QStringLiteral("25006"))
        return QStringLiteral("データベースは読み取り専用のため、変更できません。");
    if (state == QStringLiteral("53100"))
        return QStringLiteral("サーバーのディスクに空きがないため、データベースに書き込めません。");
    if (state.startsWith(QStringLiteral("23")))
        return QStringLiteral("データベースの制約に反するため、登録できません。");
    // Serialization failure, deadlock and lock not available: the same work can succeed when
    // repeated, so the user is told to retry.
    if (state == QStringLiteral("40001") || state == QStringLiteral("40P01") || state == QStringLiteral("55P03"))
        return QStringLiteral("他の端末の処理と重なったため、処理できませんでした。しばらくしてからやり直して下さい。");
    return QStringLiteral("データベースの処理に失敗しました。");
}

} // namespace

QString DatabaseError::sentence(const QSqlError &error, bool connectionLost)
{
    const QString code = error.nativeErrorCode();
    // A lost connection overrides whatever state the error carries.
    if (!connectionLost && code.size() == 5)
        return serverSentence(code);
    // A connection that failed without a state is gone; libpq's words for it follow the desk's
    // language and are not read.
    if (connectionLost || (error.type() == QSqlError::ConnectionError && code.isEmpty()))
        return serverSentence(QStringLiteral("08000"));
    switch (sqliteCode(error)) {
    case SQLITE_READONLY:
        return QStringLiteral("データベースは読み取り専用のため、変更できません。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("データベースは別のプログラムが使用中のため、いまは読み書きできません。しばらくしてからやり直して下さい。");
    case SQLITE_FULL:
        return QStringLiteral("ディスクに空きがないため、データベースに書き込めません。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("データベースのファイルが壊れているため、読み書きできません。");
    case SQLITE_IOERR:
        return QStringLiteral("データベースのファイルを読み書きできませんでした。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("データベースのファイルを開けませんでした。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("データベースを読み書きする権限がありません。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("データベースの制約に反するため、登録できません。");
    default:
        return QStringLiteral("データベースの処理に失敗しました。");
    }
}

int DatabaseError::sqliteCode(const QSqlError &error)
{
    bool numbered = false;
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. An empty code
    // does not parse and gives -1, which sentence() words with its default.
    const int number = error.nativeErrorCode().toInt(&numbered);
    // The extended codes keep the primary one in their low byte.
    return numbered ? number & 0xff : -1;
}

QString DatabaseError::detail(const QSqlError &error)
{
    // Trimmed first, so a text of blanks alone adds no detail line.
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QString() : QStringLiteral("詳細: ") + text;
}

QString DatabaseError::describe(const QSqlError &error, bool connectionLost)
{
    const QString more = detail(error);
    return more.isEmpty() ? sentence(error, connectionLost) : sentence(error, connectionLost) + u'\n' + more;
}

QString DatabaseError::of(const QSqlQuery &query)
{
    return describe(query.lastError(), isLost(query.driver(), query.lastError()));
}

QString DatabaseError::of(const QSqlDatabase &db)
{
    return describe(db.lastError(), isLost(db.driver(), db.lastError()));
}

void DatabaseError::judgeLostBy(LostTest test)
{
    // Takes effect from the next of(); a null pointer switches the test off.
    g_lostTest.store(test);
}
