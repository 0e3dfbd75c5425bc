#include "data/TemplateDatabase.h"

#include "common/Failure.h"
#include "data/Schema.h"
#include "files/DatabaseError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

struct UsualTemplate
{
    const char *content;
    const char *unit;
    int count;
};

// The periods most offices watch, so that a new database is useful from the first day.
const UsualTemplate kUsualTemplates[] = {
    {"拒絶理由通知（意見書・補正書提出期限）", "日", 60},
    {"拒絶理由通知（在外者：意見書・補正書提出期限）", "月", 3},
    {"拒絶理由通知（意匠・商標：意見書・補正書提出期限）", "日", 40},
    {"拒絶査定（拒絶査定不服審判請求期限）", "月", 3},
    {"補正指令（手続補正書提出期限）", "日", 30},
    {"特許査定（特許料納付期限）", "日", 30},
    {"登録査定（意匠・商標：登録料納付期限）", "日", 30},
    {"審査請求期限（出願日から）", "年", 3},
    {"優先権主張期限（特許・実用新案）", "年", 1},
    {"優先権主張期限（意匠・商標）", "月", 6},
    {"PCT国内移行期限（優先日から）", "月", 30},
};

} // namespace

bool TemplateDatabase::fill(QSqlDatabase db, QString *error)
{
    if (!Schema::create(db, error))
        return false;
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO 中間処理テンプ (内容, 単位, 日数) VALUES (?, ?, ?)")))
        return fail(error, DatabaseError::of(insert));
    for (const UsualTemplate &t : kUsualTemplates) {
        insert.addBindValue(QString::fromUtf8(t.content));
        insert.addBindValue(QString::fromUtf8(t.unit));
        insert.addBindValue(t.count);
        if (!insert.exec())
            return fail(error, DatabaseError::of(insert));
    }
    return true;
}

bool TemplateDatabase::create(const QString &path, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, QStringLiteral("フォルダを作成できません: %1").arg(QFileInfo(path).absolutePath()));

    const QString connectionName = QStringLiteral("template-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            fail(error, DatabaseError::of(db));
        } else if (!db.transaction()) {
            fail(error, DatabaseError::of(db));
            db.close();
        } else {
            ok = fill(db, error) && (db.commit() || fail(error, DatabaseError::of(db)));
            if (!ok)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool TemplateDatabase::ensure(const QString &path, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    return create(path, error);
}
