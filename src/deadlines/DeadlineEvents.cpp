#include "deadlines/DeadlineEvents.h"

#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"
#include "deadlines/DeadlineSearch.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// A date in its fixed form only: a server's date or ISO text (yyyy-mm-dd); any other spelling
// gives none.
QDate isoDateOf(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

// Runs a statement and hands every row to take; a failed step is an error, not the end.
bool eachRow(QSqlDatabase db, const QString &sql, const QVariantList &parameters,
             const std::function<void(const QSqlQuery &)> &take, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant &p : parameters)
        query.addBindValue(p);
    ok = ok && query.exec();
    while (ok && query.next())
        take(query);
    if (!ok || query.lastError().isValid()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

std::optional<QList<DeadlineEvent>> DeadlineEvents::collect(const DeadlineSearch &search, const QList<DeadlineKind> &kinds,
                                                            const QString &connectionName, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QFileInfo file(db.databaseName());
    const QString database = file.exists() ? file.canonicalFilePath() : db.databaseName();

    // An application's number by its row, and the numbers of the applications of each docket.
    QHash<qint64, QString> numberOfRow;
    QHash<QString, QStringList> numbersOfDocket;
    const bool applications = eachRow(
        db, QStringLiteral("SELECT rowid, 整理番号, 出願番号 FROM 出願管理 ORDER BY rowid"), {},
        [&](const QSqlQuery &row) {
            const QString number = row.value(2).toString();
            numberOfRow.insert(row.value(0).toLongLong(), number);
            QStringList &numbers = numbersOfDocket[row.value(1).toString()];
            if (!number.isEmpty() && !numbers.contains(number))
                numbers.append(number);
        },
        error);
    if (!applications)
        return std::nullopt;
    // The lists show an intermediate deadline without the day its event occurred.
    QHash<qint64, QDate> occurrences;
    const bool occurred = eachRow(
        db, QStringLiteral("SELECT rowid, 発生日 FROM 中間処理管理 WHERE 期限日 BETWEEN ? AND ?"),
        {search.start().toString(Qt::ISODate), search.end().toString(Qt::ISODate)},
        [&](const QSqlQuery &row) { occurrences.insert(row.value(0).toLongLong(), isoDateOf(row.value(1))); }, error);
    if (!occurred)
        return std::nullopt;

    QList<DeadlineEvent> events;
    for (DeadlineKind kind : kinds) {
        const RowSet *rows = search.list(kind);
        if (!rows)
            continue;
        const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
        const int dateColumn = rows->columnIndex(info.dateColumn);
        const int doneColumn = rows->columnIndex(info.doneColumn);
        const int applicant = rows->columnIndex(QStringLiteral("特許出願人"));
        const int title = rows->columnIndex(QStringLiteral("発明の名称"));
        const RowSetReadWatch watch(*rows);
        for (int r = 0; r < rows->count(); ++r) {
            DeadlineEvent event;
            event.kind = kind;
            event.database = database;
            event.row = rows->identityAt(r);
            event.done = !rows->valueAt(r, doneColumn).isNull() && !rows->valueAt(r, doneColumn).toString().isEmpty();
            event.docket = rows->valueAt(r, 0).toString();
            event.date = isoDateOf(rows->valueAt(r, dateColumn));
            event.applicant = rows->valueAt(r, applicant).toString();
            event.title = rows->valueAt(r, title).toString();
            switch (kind) {
            case DeadlineKind::Examination:
                event.applicationNumber = numberOfRow.value(event.row);
                event.occurred = isoDateOf(rows->valueAt(r, rows->columnIndex(QStringLiteral("出願日"))));
                break;
            case DeadlineKind::Intermediate:
                event.applicationNumber = numbersOfDocket.value(event.docket).join(QStringLiteral("、"));
                event.subject = rows->valueAt(r, rows->columnIndex(QStringLiteral("内容"))).toString();
                event.occurred = occurrences.value(event.row);
                break;
            case DeadlineKind::Annuity:
                event.applicationNumber = numbersOfDocket.value(event.docket).join(QStringLiteral("、"));
                event.subject = rows->valueAt(r, rows->columnIndex(QStringLiteral("納付年分"))).toString();
                break;
            }
            // A row that cannot be read is no event left out: the calendar is not written.
            if (watch.failed()) {
                *error = watch.error();
                return std::nullopt;
            }
            if (event.date.isValid())
                events.append(event);
        }
    }
    return events;
}
