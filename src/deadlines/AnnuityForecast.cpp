#include "deadlines/AnnuityForecast.h"

#include "common/CsvText.h"
#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "law/AnnuityPlan.h"
#include "law/LawKind.h"
#include "law/OfficialFee.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

// A date as the register may hold it: a server's date, or a text in any spelling JapaneseDate
// reads; none for a text that is no date.
QDate dateOfAnySpelling(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return JapaneseDate::parse(value.toString()).value_or(QDate());
}

int numberOf(const QVariant &value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

class Columns
{
public:
    explicit Columns(const RowSet &rows) : m_rows(rows) {}
    QVariant at(int row, const char *column) const
    {
        return m_rows.valueAt(row, m_rows.columnIndex(QString::fromUtf8(column)));
    }

private:
    const RowSet &m_rows;
};

// Runaway guard: no right has more payments than this in any period.
constexpr int kMostPayments = 200;

} // namespace

const QStringList &AnnuityForecast::columns()
{
    static const QStringList names{QStringLiteral("出願ID"),   QStringLiteral("整理番号"),   QStringLiteral("四法"),
                                   QStringLiteral("登録番号"), QStringLiteral("特許出願人"), QStringLiteral("年分"),
                                   QStringLiteral("納付期限日"), QStringLiteral("追納期限日"), QStringLiteral("金額"),
                                   QStringLiteral("備考")};
    return names;
}

QStringList AnnuityForecast::cells(const Row &row)
{
    return {QString::number(row.applicationId),
            row.docket,
            row.law,
            row.registrationNumber,
            row.applicant,
            QString::number(row.firstYear),
            JapaneseDate::iso(row.due),
            JapaneseDate::iso(row.lateEnd),
            row.amount ? QString::number(*row.amount) : QString(),
            row.note};
}

bool AnnuityForecast::run(const QString &connectionName, QDate from, QDate to, QDate today, QString *error,
                          const Progress &progress)
{
    m_rows.clear();
    m_total = 0;
    m_byYear.clear();
    m_byApplicant.clear();
    m_from = std::min(from, to);
    m_to = std::max(from, to);

    const std::unique_ptr<RowSet> applications = RowSet::open(
        connectionName,
        {QStringLiteral("select 出願ID, 整理番号, 四法, 分類, 特許出願人, 優先日, 出願日, 審査請求日, 登録日, 登録番号, "
                        "最終処分日, 請求項数 FROM 出願管理"),
         Schema::applications},
        error);
    if (!applications)
        return false;
    const std::unique_ptr<RowSet> annuities =
        RowSet::open(connectionName, {QStringLiteral("select ID, 整理番号, 納付年分, 納付日 FROM 年金管理"), Schema::annuities}, error);
    if (!annuities)
        return false;

    QHash<QString, QList<PaidAnnuity>> paidByDocket;
    const Columns paidColumns(*annuities);
    for (int r = 0; r < annuities->count(); ++r) {
        const QDate paidOn = dateOfAnySpelling(paidColumns.at(r, "納付日"));
        const QString docket = paidColumns.at(r, "整理番号").toString();
        if (paidOn.isValid() && !docket.isEmpty())
            paidByDocket[docket].append(PaidAnnuity{numberOf(paidColumns.at(r, "納付年分")), paidOn});
    }

    const Columns columns(*applications);
    for (int r = 0; r < applications->count(); ++r) {
        if (progress && !progress(r, applications->count())) {
            m_rows.clear();
            error->clear();
            return false;
        }
        const QString lawText = columns.at(r, "四法").toString();
        RightFacts facts;
        facts.registration = dateOfAnySpelling(columns.at(r, "登録日"));
        if (!facts.registration.isValid() || lawText.startsWith(QStringLiteral("外国")))
            continue;
        facts.law = lawKindOf(lawText);
        facts.filing = dateOfAnySpelling(columns.at(r, "出願日"));
        facts.form = columns.at(r, "分類").toString().trimmed();
        facts.originalFiling = dateOfAnySpelling(columns.at(r, "優先日"));
        facts.finalDisposition = dateOfAnySpelling(columns.at(r, "最終処分日"));
        const QDate requested = dateOfAnySpelling(columns.at(r, "審査請求日"));
        const int count = numberOf(columns.at(r, "請求項数"));
        const QString docket = columns.at(r, "整理番号").toString();

        AnnuityHistory history = AnnuityPlan::history(facts.law, true, paidByDocket.value(docket));
        for (int payments = 0; payments < kMostPayments; ++payments) {
            const DuePayment due = AnnuityPlan::next(facts, history);
            // A law whose fees end (a utility model's with year 10) has no later payment either.
            const int lastFeeYear = OfficialFee::lastYear(facts.law);
            if (!due.due.legal().isValid() || !RightTerm::coversYearFrom(facts, due.due.counted())
                || (lastFeeYear > 0 && due.firstYear > lastFeeYear))
                break;
            // The first payment not made ends the right once its late payment is over.
            if (payments == 0 && due.lateEnd.legal() < today)
                break;
            if (due.due.legal() > m_to)
                break;
            if (due.due.legal() >= m_from) {
                Row row;
                row.applicationId = qint32(columns.at(r, "出願ID").toInt());
                row.docket = docket;
                row.law = lawText;
                row.registrationNumber = columns.at(r, "登録番号").toString();
                row.applicant = columns.at(r, "特許出願人").toString();
                row.firstYear = due.firstYear;
                row.lastYear = due.lastYear;
                row.due = due.due.legal();
                row.lateEnd = due.lateEnd.legal();
                QString why;
                row.amount = AnnuityPlan::fee(facts.law, count, requested, due, QDate(), &why);
                row.note = row.amount ? due.due.note() : why;
                m_rows.append(row);
            }
            // The forecast takes each payment as made on its deadline.
            if (facts.law == LawKind::Trademark && due.lastYear - due.firstYear == 4 && due.firstYear % 10 == 1)
                history.firstHalfPaidOn = due.due.legal();
            else if (due.lastYear % 10 == 0)
                history.firstHalfPaidOn = QDate();
            history.lastPaymentYears = due.lastYear - due.firstYear + 1;
            history.yearsPaid = due.lastYear;
        }
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return a.due != b.due ? a.due < b.due : a.applicationId < b.applicationId;
    });
    for (const Row &row : m_rows) {
        if (!row.amount)
            continue;
        m_total += *row.amount;
        m_byYear[row.due.year()] += *row.amount;
        m_byApplicant[row.applicant] += *row.amount;
    }
    return true;
}

QMap<QDate, qint64> AnnuityForecast::totalsByMonth() const
{
    QMap<QDate, qint64> months;
    if (!m_from.isValid())
        return months;
    for (QDate month(m_from.year(), m_from.month(), 1); month <= m_to; month = month.addMonths(1))
        months.insert(month, 0);
    for (const Row &row : m_rows) {
        if (row.amount)
            months[QDate(row.due.year(), row.due.month(), 1)] += *row.amount;
    }
    return months;
}

QString AnnuityForecast::periodText() const
{
    return m_from.toString(Qt::ISODate) + QStringLiteral(" ～ ") + m_to.toString(Qt::ISODate);
}

QByteArray AnnuityForecast::csv() const
{
    CsvText csv;
    csv.addLine({QStringLiteral("期間"), periodText()});
    csv.addLine(columns());
    for (const Row &row : m_rows)
        csv.addLine(cells(row));
    csv.addEmptyLine();
    csv.addLine({QStringLiteral("合計"), QString::number(total())});
    csv.addEmptyLine();
    csv.addLine({QStringLiteral("年"), QStringLiteral("金額")});
    for (auto it = totalsByYear().begin(); it != totalsByYear().end(); ++it)
        csv.addLine({QString::number(it.key()), QString::number(it.value())});
    csv.addEmptyLine();
    csv.addLine({QStringLiteral("特許出願人"), QStringLiteral("金額")});
    for (auto it = totalsByApplicant().begin(); it != totalsByApplicant().end(); ++it)
        csv.addLine({it.key(), QString::number(it.value())});
    return csv.bytes();
}
