#include "entry/IntermediateTemplates.h"

#include "common/AddPeriod.h"
#include "common/Failure.h"
#include "data/Connection.h"
#include "files/DatabaseError.h"
#include "files/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

std::optional<QStringList> IntermediateTemplates::contents(QString *error)
{
    QSqlQuery query(Connection::database());
    if (!query.exec(QStringLiteral("SELECT 内容 FROM 中間処理テンプ ORDER BY rowid"))) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    QStringList list;
    while (query.next()) {
        const QString content = query.value(0).toString();
        if (!content.isEmpty())
            list.append(content);
    }
    // A failed step is no end of the list: a damaged table must not look shorter than it is.
    if (query.lastError().isValid()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return list;
}

std::optional<IntermediateTemplate> IntermediateTemplates::find(const QString &content, QString *error)
{
    if (error)
        error->clear();
    QSqlQuery query(Connection::database());
    const SqlDialect dialect = SqlDialects::of(Connection::database());
    if (!query.prepare(QStringLiteral("SELECT 内容, 単位, 日数 FROM 中間処理テンプ WHERE %1 = %2 ORDER BY rowid LIMIT 1")
                           .arg(SqlDialects::folded(QStringLiteral("内容"), dialect), SqlDialects::folded(QStringLiteral("?"), dialect)))) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    query.addBindValue(content);
    if (!query.exec()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    if (!query.next()) {
        if (query.lastError().isValid())
            fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return IntermediateTemplate{query.value(0).toString(), query.value(1).toString(), query.value(2)};
}

bool IntermediateTemplates::store(const QString &content, const QString &unit, const QString &countText, QString *error)
{
    if (content.trimmed().isEmpty())
        return fail(error, QStringLiteral("テンプレートの内容を入力してください。"));
    if (!isPeriodUnit(unit))
        return fail(error, QStringLiteral("単位は「日」「月」「年」「週」のいずれかを選んでください。"));
    const std::optional<int> count = periodCount(countText);
    // 日数 is a 16-bit column: a larger count would not come back as it was typed.
    if (!count || *count < 1 || *count > std::numeric_limits<qint16>::max())
        return fail(error, QStringLiteral("日数には1以上32767以下の整数を入力してください。"));

    QSqlQuery query(Connection::database());
    if (!query.prepare(QStringLiteral("INSERT INTO 中間処理テンプ (内容, 単位, 日数) VALUES (?, ?, ?)")))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(content);
    query.addBindValue(unit);
    query.addBindValue(*count);
    if (!query.exec())
        return fail(error, QStringLiteral("データベースがテンプレートを登録しませんでした（%1）。").arg(DatabaseError::of(query)));
    return true;
}
