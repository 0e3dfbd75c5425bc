#include "deadlines/RegisterCheck.h"

#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "law/AnnuityDeadline.h"
#include "law/ExaminationRequestDeadline.h"
#include "law/LawKind.h"
#include "law/PatentOfficeCalendar.h"
#include "law/RightTerm.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace {

const QString notADate = QStringLiteral("登録値が日付ではありません。");

QString textOf(const RowSet &rows, int row, const char *column)
{
    return rows.valueAt(row, rows.columnIndex(QString::fromUtf8(column))).toString().trimmed();
}

bool isForeign(const QString &law)
{
    return law.startsWith(QStringLiteral("外国"));
}

// The sentence for a deadline stored on the day its period's arithmetic gives, when the
// office is closed on that day.
QString closedDayReason(const QString &what, const QDate &stored)
{
    return QStringLiteral("%1の%2は%3で閉庁日のため、法定の期限日は翌開庁日の%4です。")
        .arg(what, JapaneseDate::written(stored), PatentOfficeCalendar::closedReason(stored),
             JapaneseDate::label(PatentOfficeCalendar::nextOpenDay(stored)));
}

// What the register knows of one application.
struct Application
{
    qint32 id = 0;
    QString docket;
    QString law;
    RightFacts facts;
    QString form;
};

class Checker
{
public:
    explicit Checker(QList<RegisterCheck::Finding> &findings) : m_findings(findings) {}

    void examination(const Application &a, const QString &stored)
    {
        const QString item = QStringLiteral("審査請求期限日");
        const auto date = JapaneseDate::parse(stored);
        if (a.facts.law != LawKind::Patent || !a.facts.filing.isValid()) {
            closedOrMalformed(a.id, a.docket, item, stored, QStringLiteral("審査請求期限日"));
            return;
        }
        if (ExaminationRequestDeadline::countsFromOriginal(a.form) && !a.facts.originalFiling.isValid()) {
            add(a.id, a.docket, item, stored, QDate(),
                QStringLiteral("%1出願の審査請求期限日は原出願の出願日から数えますが、優先日に原出願の出願日がありません。").arg(a.form));
            return;
        }
        const auto law = ExaminationRequestDeadline::forForm(a.form, a.facts.filing, a.facts.originalFiling);
        if (!law)
            return;
        if (!date) {
            add(a.id, a.docket, item, stored, law->legal(), notADate);
            return;
        }
        if (*date == law->legal())
            return;
        if (*date == law->counted()) {
            add(a.id, a.docket, item, stored, law->legal(),
                closedDayReason(QStringLiteral("審査請求期限日（%1）").arg(law->ruleText()), *date));
            return;
        }
        QString reason = QStringLiteral("審査請求期限日は%1です。").arg(law->ruleText());
        if (law->counted() != law->legal())
            reason = QStringLiteral("審査請求期限日は%1で、%2です。").arg(law->ruleText(), law->closedNote());
        add(a.id, a.docket, item, stored, law->legal(), reason);
    }

    void term(const Application &a, const QString &stored)
    {
        const QString item = QStringLiteral("権利存続期間満了日");
        // The term is the term: a right ended early by a final disposition keeps the day it would
        // have lasted to in this column.
        RightFacts facts = a.facts;
        facts.finalDisposition = QDate();
        QString rule;
        const auto end = RightTerm::end(facts, &rule);
        if (!end)
            return;
        const auto date = JapaneseDate::parse(stored);
        if (!date)
            add(a.id, a.docket, item, stored, *end, notADate);
        else if (*date != *end)
            add(a.id, a.docket, item, stored, *end, rule);
    }

    void annuity(const Application *a, const QString &docket, const QString &stored)
    {
        const QString item = QStringLiteral("納付期限日");
        const qint32 id = a ? a->id : 0;
        const QDate registration = a ? a->facts.registration : QDate();
        const auto date = JapaneseDate::parse(stored);
        // The first payment is made before the registration: no anniversary of it to check.
        if (!registration.isValid() || (date && *date <= registration)) {
            closedOrMalformed(id, docket, item, stored, QStringLiteral("納付期限日"));
            return;
        }
        if (!date) {
            add(id, docket, item, stored, QDate(), notADate);
            return;
        }
        // The anniversaries around the stored day: the one it is, or the nearest.
        int nearestYears = 0;
        LegalDeadline nearest{QDate()};
        for (int years = date->year() - registration.year() - 1; years <= date->year() - registration.year() + 1; ++years) {
            if (years < 1)
                continue;
            const LegalDeadline due = AnnuityDeadline::due(registration, years + 1);
            if (!due.counted().isValid())
                continue;
            if (due.legal() == *date)
                return;
            if (due.counted() == *date) {
                add(id, docket, item, stored, due.legal(),
                    closedDayReason(QStringLiteral("納付期限日（登録日の%1年後の応当日）").arg(years), *date));
                return;
            }
            if (!nearest.counted().isValid()
                || std::abs(due.legal().daysTo(*date)) < std::abs(nearest.legal().daysTo(*date))) {
                nearest = due;
                nearestYears = years;
            }
        }
        if (!nearest.counted().isValid())
            return;
        add(id, docket, item, stored, nearest.legal(),
            QStringLiteral("納付期限日は登録日（%1）の応当日（閉庁日なら翌開庁日）で、最も近いのは%2年後の%3です。")
                .arg(JapaneseDate::written(registration))
                .arg(nearestYears)
                .arg(JapaneseDate::written(nearest.legal())));
    }

    void intermediate(qint32 id, const QString &docket, const QString &content, const QString &stored)
    {
        closedOrMalformed(id, docket, QStringLiteral("期限日"), stored, QStringLiteral("中間処理「%1」の期限日").arg(content));
    }

private:
    // A deadline no rule of its own covers: it must be a date the office is open on.
    void closedOrMalformed(qint32 id, const QString &docket, const QString &item, const QString &stored, const QString &what)
    {
        const auto date = JapaneseDate::parse(stored);
        if (!date)
            add(id, docket, item, stored, QDate(), notADate);
        else if (PatentOfficeCalendar::isClosed(*date))
            add(id, docket, item, stored, PatentOfficeCalendar::nextOpenDay(*date), closedDayReason(what, *date));
    }

    void add(qint32 id, const QString &docket, const QString &item, const QString &stored, const QDate &computed,
             const QString &reason)
    {
        m_findings.append({id, docket, item, stored, computed, reason});
    }

    QList<RegisterCheck::Finding> &m_findings;
};

} // namespace

const QStringList &RegisterCheck::columns()
{
    static const QStringList names{QStringLiteral("出願ID"), QStringLiteral("整理番号"), QStringLiteral("項目"),
                                   QStringLiteral("登録値"), QStringLiteral("計算値"), QStringLiteral("理由")};
    return names;
}

QStringList RegisterCheck::cells(const Finding &finding)
{
    return {finding.applicationId ? QString::number(finding.applicationId) : QString(), finding.docket, finding.item,
            finding.stored, finding.computed.isValid() ? JapaneseDate::iso(finding.computed) : QString(), finding.reason};
}

bool RegisterCheck::run(const QString &connectionName, QString *error, const Progress &progress)
{
    m_findings.clear();
    const std::unique_ptr<RowSet> applications = RowSet::open(
        connectionName,
        {QStringLiteral("select 出願ID, 整理番号, 四法, 分類, 優先日, 出願日, 登録日, 最終処分日, 審査請求期限日, "
                        "権利存続期間満了日 FROM 出願管理"),
         Schema::applications},
        error);
    if (!applications)
        return false;
    const std::unique_ptr<RowSet> annuities = RowSet::open(
        connectionName, {QStringLiteral("select ID, 整理番号, 納付期限日 FROM 年金管理"), Schema::annuities}, error);
    if (!annuities)
        return false;
    const std::unique_ptr<RowSet> intermediate = RowSet::open(
        connectionName, {QStringLiteral("select 整理番号, 内容, 期限日 FROM 中間処理管理"), Schema::intermediate}, error);
    if (!intermediate)
        return false;

    const int total = applications->count() + annuities->count() + intermediate->count();
    int done = 0;
    const auto goOn = [&] {
        ++done;
        if (progress && !progress(done, total)) {
            if (error)
                error->clear();
            return false;
        }
        return true;
    };

    Checker check(m_findings);
    // The rows of a docket belong to its application; a docket several applications share is
    // the first one's, as the lists show them.
    QHash<QString, Application> byDocket;
    for (int r = 0; r < applications->count(); ++r) {
        Application a;
        a.id = qint32(applications->valueAt(r, applications->columnIndex(QStringLiteral("出願ID"))).toInt());
        a.docket = textOf(*applications, r, "整理番号");
        a.law = textOf(*applications, r, "四法");
        a.form = textOf(*applications, r, "分類");
        a.facts.law = lawKindOf(a.law);
        a.facts.filing = JapaneseDate::parse(textOf(*applications, r, "出願日")).value_or(QDate());
        a.facts.form = a.form;
        a.facts.originalFiling = JapaneseDate::parse(textOf(*applications, r, "優先日")).value_or(QDate());
        a.facts.registration = JapaneseDate::parse(textOf(*applications, r, "登録日")).value_or(QDate());
        a.facts.finalDisposition = JapaneseDate::parse(textOf(*applications, r, "最終処分日")).value_or(QDate());
        if (!a.docket.isEmpty()) {
            auto found = byDocket.find(a.docket);
            if (found == byDocket.end() || a.id < found->id)
                byDocket.insert(a.docket, a);
        }
        if (!isForeign(a.law)) {
            const QString examination = textOf(*applications, r, "審査請求期限日");
            if (!examination.isEmpty())
                check.examination(a, examination);
            const QString term = textOf(*applications, r, "権利存続期間満了日");
            if (!term.isEmpty())
                check.term(a, term);
        }
        if (!goOn())
            return false;
    }

    for (int r = 0; r < annuities->count(); ++r) {
        const QString docket = textOf(*annuities, r, "整理番号");
        const QString stored = textOf(*annuities, r, "納付期限日");
        const auto owner = byDocket.constFind(docket);
        const Application *a = owner == byDocket.cend() ? nullptr : &*owner;
        if (!stored.isEmpty() && !(a && isForeign(a->law)))
            check.annuity(a, docket, stored);
        if (!goOn())
            return false;
    }

    for (int r = 0; r < intermediate->count(); ++r) {
        const QString docket = textOf(*intermediate, r, "整理番号");
        const QString stored = textOf(*intermediate, r, "期限日");
        const auto owner = byDocket.constFind(docket);
        const Application *a = owner == byDocket.cend() ? nullptr : &*owner;
        if (!stored.isEmpty() && !(a && isForeign(a->law)))
            check.intermediate(a ? a->id : 0, docket, textOf(*intermediate, r, "内容"), stored);
        if (!goOn())
            return false;
    }

    // Values are read as they are asked for: a failure leaves some of them empty.
    for (const RowSet *rows : {applications.get(), annuities.get(), intermediate.get()}) {
        if (!rows->readError().isEmpty()) {
            if (error)
                *error = rows->readError();
            return false;
        }
    }

    // The findings of one application together, in the order of the applications.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding &x, const Finding &y) {
        const auto key = [](const Finding &f) { return f.applicationId ? f.applicationId : std::numeric_limits<qint32>::max(); };
        return key(x) < key(y);
    });
    return true;
}
