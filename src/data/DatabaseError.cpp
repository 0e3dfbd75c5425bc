#include "data/DatabaseError.h"

#include <sqlite3.h>

QString DatabaseError::sentence(const QSqlError &error)
{
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    // The extended codes keep the primary one in their low byte.
    switch (numbered ? code & 0xff : -1) {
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

QString DatabaseError::detail(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QString() : QStringLiteral("詳細: ") + text;
}

QString DatabaseError::describe(const QSqlError &error)
{
    const QString more = detail(error);
    // Without driver text the sentence stands alone, with no empty line after it.
    return more.isEmpty() ? sentence(error) : sentence(error) + u'\n' + more;
}
