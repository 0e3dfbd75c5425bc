#include "deadlines/DeadlineEvents.h"

#include "data/RowSet.h"
#include "deadlines/DeadlineSearch.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

QDate dateOf(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

// Runs a statement and hands every row to take; a failed step is an error, not the end.
bool eachRow(QSqlQuery &query, const std::function<void(const QSqlQuery &)> &take, QString *error)
{
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next())
        take(query);
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

QString occurrenceKey(const QString &docket, const QString &content, const QDate &deadline)
{
    return docket + u'\x1f' + content + u'\x1f' + deadline.toString(Qt::ISODate);
}

} // namespace

std::optional<QList<DeadlineEvent>> DeadlineEvents::collect(const DeadlineSearch &search, const QList<DeadlineKind> &kinds,
                                                            const QString &connectionName, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString failure;
    QHash<QString, QString> applicationNumbers;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 整理番号, 出願番号 FROM 出願管理 WHERE 整理番号 IS NOT NULL ORDER BY rowid"));
        const bool read = eachRow(
            query,
            [&](const QSqlQuery &row) {
                if (!applicationNumbers.contains(row.value(0).toString()))
                    applicationNumbers.insert(row.value(0).toString(), row.value(1).toString());
            },
            &failure);
        if (!read) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
    }
    // The lists show an intermediate deadline without the day its event occurred; the earliest
    // entry of the same docket, content and deadline gives it.
    QHash<QString, QDate> occurrences;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 整理番号, 内容, 期限日, min(発生日) FROM 中間処理管理 "
                                     "WHERE 期限日 BETWEEN ? AND ? GROUP BY 整理番号, 内容, 期限日"));
        query.addBindValue(search.start().toString(Qt::ISODate));
        query.addBindValue(search.end().toString(Qt::ISODate));
        const bool read = eachRow(
            query,
            [&](const QSqlQuery &row) {
                occurrences.insert(occurrenceKey(row.value(0).toString(), row.value(1).toString(), dateOf(row.value(2))),
                                   dateOf(row.value(3)));
            },
            &failure);
        if (!read) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
    }

    QList<DeadlineEvent> events;
    for (DeadlineKind kind : kinds) {
        const RowSet *rows = search.list(kind);
        if (!rows)
            continue;
        const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
        const int dateColumn = rows->columnIndex(info.dateColumn);
        const int applicant = rows->columnIndex(QStringLiteral("特許出願人"));
        const int title = rows->columnIndex(QStringLiteral("発明の名称"));
        for (int r = 0; r < rows->count(); ++r) {
            DeadlineEvent event;
            event.kind = kind;
            event.docket = rows->valueAt(r, 0).toString();
            event.date = dateOf(rows->valueAt(r, dateColumn));
            event.applicant = rows->valueAt(r, applicant).toString();
            event.title = rows->valueAt(r, title).toString();
            event.applicationNumber = applicationNumbers.value(event.docket);
            switch (kind) {
            case DeadlineKind::Examination:
                event.occurred = dateOf(rows->valueAt(r, rows->columnIndex(QStringLiteral("出願日"))));
                break;
            case DeadlineKind::Intermediate:
                event.subject = rows->valueAt(r, rows->columnIndex(QStringLiteral("内容"))).toString();
                event.occurred = occurrences.value(occurrenceKey(event.docket, event.subject, event.date));
                break;
            case DeadlineKind::Annuity:
                event.subject = rows->valueAt(r, rows->columnIndex(QStringLiteral("納付年分"))).toString();
                break;
            }
            if (event.date.isValid())
                events.append(event);
        }
    }
    return events;
}
