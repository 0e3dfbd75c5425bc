#include "deadlines/Report.h"

#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"
#include "data/ValueText.h"
#include "deadlines/LegalDeadlineColumn.h"
#include "deadlines/ListReportRows.h"
#include "deadlines/RowSetReportRows.h"

namespace {

using Column = Report::Column;

const int kTitlePoints = 14;

Report detailedFrame(const QString &name, const QString &title, int dateLeft, const QString &besideTitle, const QString &belowTitle,
                     const QDate &today)
{
    Report r;
    r.name = name;
    r.title = title;
    r.landscape = true;
    r.designWidth = 16245;
    r.headerHeight = 1000;
    r.header = {{title, 135, 0, 4800, kTitlePoints, true, false},
                {besideTitle, 5100, 60, 8900, 11, false, false},
                {belowTitle, 135, 520, 13900, 10, false, false},
                {JapaneseDate::longForm(today), dateLeft, 60, 16245 - dateLeft, 10, false, true}};
    r.pageNumberLeft = 7192;
    r.totalInFooter = true;
    return r;
}

} // namespace

Report Report::simpleFrame(const QString &name, const QString &title, const QString &description, const QDate &today)
{
    Report r;
    r.name = name;
    r.title = title;
    r.designWidth = 11520;
    r.headerHeight = 720;
    r.header = {{title, 60, 0, 4300, kTitlePoints, true, false},
                {description, 4440, 120, 4620, 9, false, false},
                {JapaneseDate::longForm(today), 9180, 120, 2280, 10, false, true}};
    r.headerRule = {60, 11415};
    r.rowRule = {30, 11475};
    r.columnLines = true;
    r.pageNumberLeft = 10050;
    r.pageNumberSuffix = QStringLiteral(" 頁");
    return r;
}

QStringList Report::fields() const
{
    QStringList names;
    for (const Column &c : columns)
        names.append(c.field);
    return names;
}

QString Report::cell(int row, int column) const
{
    const Column &c = columns.at(column);
    const QVariant value = rows.value(row, column);
    const QString text = ValueText::display(c.field, value);
    if (!c.legalDeadlineBelow)
        return text;
    const QString legal = LegalDeadlineColumn::lineBelow(value);
    return legal.isEmpty() ? text : text + u'\n' + legal;
}

QString Report::totalText() const
{
    return QStringLiteral("対象合計件数：%1").arg(rows.size());
}

Report Report::simple(DeadlineKind kind, const RowSet *list, const QString &description, const QDate &today)
{
    Report r;
    switch (kind) {
    case DeadlineKind::Examination:
        r = simpleFrame(QStringLiteral("DataReport6"), QStringLiteral("［出願審査請求期限リスト］"), description, today);
        r.columns = {{"整理番号", "（整理番号）", 90, 1185}, {"特許出願人", "（出願人）", 1380, 1890},
                     {"発明の名称", "（発明の名称）", 3345, 2850}, {"出願日", "（出願日）", 6315, 1170, false, true},
                     {"審査請求期限日", "（審査請求期限日）", 7695, 1290, false, true},
                     {LegalDeadlineColumn::name(), "（法定期限日）", 9090, 1290, false, true}};
        break;
    case DeadlineKind::Intermediate:
        r = simpleFrame(QStringLiteral("DataReport4"), QStringLiteral("［中間処理期限リスト］"), description, today);
        r.columns = {{"整理番号", "（整理番号）", 90, 1065}, {"客先包袋番号", QString(), 1200, 855},
                     {"特許出願人", "（出願人）", 2145, 2070}, {"発明の名称", "（発明の名称）", 4320, 2475},
                     {"内容", "（内容）", 6900, 2505}, {"期限日", "（期限日）", 9480, 960, false, true},
                     {LegalDeadlineColumn::name(), "（法定期限）", 10500, 960, false, true}};
        break;
    case DeadlineKind::Annuity:
        r = simpleFrame(QStringLiteral("DataReport5"), QStringLiteral("［年金納付期限リスト］"), description, today);
        r.columns = {{"整理番号", "（整理番号）", 90, 1185}, {"特許出願人", "（出願人）", 1380, 1890},
                     {"発明の名称", "（発明の名称）", 3345, 2850}, {"納付年分", "（納付年分）", 6480, 975, false, true},
                     {"納付期限日", "（納付期限日）", 7740, 1290, false, true},
                     {LegalDeadlineColumn::name(), "（法定期限日）", 9135, 1290, false, true}};
        break;
    }
    // The list shown is made again by the next search while its report may still be open: the
    // report keeps the values it was made with.
    if (list) {
        QList<int> shownColumns;
        for (const QString &field : r.fields())
            shownColumns.append(list->columnIndex(field));
        // The legal deadline is no column of the list: it is worked out from each row.
        const int legalColumn = int(r.fields().indexOf(LegalDeadlineColumn::name()));
        QList<QList<QVariant>> values;
        values.reserve(list->count());
        const RowSetReadWatch watch(*list);
        for (int row = 0; row < list->count(); ++row) {
            QList<QVariant> rowValues;
            for (int column : std::as_const(shownColumns))
                rowValues.append(column < 0 ? QVariant() : list->valueAt(row, column));
            rowValues[legalColumn] = LegalDeadlineColumn::shown(*list, row, kind);
            if (watch.failed()) {
                r.unreadRows = watch.error();
                break;
            }
            values.append(rowValues);
        }
        r.rows = ReportRows(std::make_shared<ListReportRows>(std::move(values)));
    }
    return r;
}

Report Report::detailedExamination(std::shared_ptr<const RowSet> rows, const QString &applicantLine, const QString &periodLine, const QDate &today)
{
    Report r = detailedFrame(QStringLiteral("DataReport1"), QStringLiteral("出願審査請求対象リスト"), 14580, applicantLine, periodLine, today);
    r.columns = {{"客先包袋番号", "御社包袋", 390, 1065}, {"出願番号", "出願番号", 1590, 1815},
                 {"出願日", "出願日", 3405, 1380, false, true}, {"発明の名称", "発明の名称", 4815, 3345, true},
                 {"特許出願人", "出願人", 8205, 2730, true}, {"審査請求期限日", "審査請求期限", 11070, 1470, false, true, true},
                 {"審査請求日", "審査請求日", 13065, 1290, false, true}, {"整理番号", "弊所整理番号", 14805, 1230}};
    r.headerRule = {135, 16110};
    r.rows = ReportRows(std::make_shared<RowSetReportRows>(std::move(rows), r.fields()));
    return r;
}

Report Report::detailedAnnuity(std::shared_ptr<const RowSet> rows, const QString &paidStateLine, const QString &conditionLine, const QDate &today)
{
    Report r = detailedFrame(QStringLiteral("DataReport2"), QStringLiteral("年金納付対象リスト"), 14295, paidStateLine, conditionLine, today);
    r.columns = {{"四法", "四法", 315, 1185}, {"登録番号", "登録番号", 1710, 1125},
                 {"登録日", "登録日", 3105, 1380, false, true}, {"特許出願人", "出願人", 4560, 2385, true},
                 {"権利存続期間満了日", "権利存続期間満了日", 7185, 1890, false, true}, {"納付期限日", "納付期限", 9855, 1320, false, true, true},
                 {"納付日", "納付日", 11670, 1170, false, true}, {"納付年分", "納付年分", 13425, 690, false, true},
                 {"整理番号", "整理番号", 14505, 1230}};
    r.headerRule = {195, 15705};
    r.rows = ReportRows(std::make_shared<RowSetReportRows>(std::move(rows), r.fields()));
    return r;
}
