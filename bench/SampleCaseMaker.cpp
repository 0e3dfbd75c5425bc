#include "SampleCaseMaker.h"

#include "SampleVocabulary.h"
#include "common/AddPeriod.h"
#include "common/JapaneseDate.h"

#include <QLocale>

namespace {

struct Law
{
    const char16_t *document;   // the 四法 text
    int kind;
    char16_t docketLetter;
    const char16_t *filed;      // prefix of the application number
    const char16_t *registered; // prefix of the registration number
    int firstRegistration;      // range of registration numbers in the sample's years
    int lastRegistration;
    int weight;                 // share of the office's filings, in percent
};

const Law kLaws[] = {
    {u"特許願", 1, u'P', u"特願", u"特許", 3000000, 7600000, 70},
    {u"実用新案登録願", 2, u'U', u"実願", u"実用新案登録", 3000000, 3250000, 8},
    {u"意匠登録願", 3, u'D', u"意願", u"意匠登録", 1000000, 1780000, 10},
    {u"商標登録願", 4, u'T', u"商願", u"商標登録", 4300000, 6900000, 12},
};

const QDate kFirstDay(2000, 1, 1);
// Requests for examination were due seven years after filing until this day, three after.
const QDate kThreeYearExamination(2001, 10, 1);
// Design rights run 25 years from filing for designs filed from this day.
const QDate kLongerDesignTerm(2020, 4, 1);

const Law &pickLaw(SampleRandom &random)
{
    int roll = random.below(100);
    for (const Law &law : kLaws) {
        if (roll < law.weight)
            return law;
        roll -= law.weight;
    }
    return kLaws[0];
}

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

QVariant iso(const QDate &date)
{
    return date.isValid() ? QVariant(JapaneseDate::iso(date)) : QVariant();
}

QString classification(SampleRandom &random)
{
    const int roll = random.below(100);
    if (roll < 75)
        return QStringLiteral("通常");
    if (roll < 87)
        return QStringLiteral("優先権主張");
    if (roll < 95)
        return QStringLiteral("分割");
    return QStringLiteral("変更");
}

QString foreignApplicationNumber(SampleRandom &random, int year)
{
    switch (random.below(3)) {
    case 0:
        return QStringLiteral("US %1/%2").arg(random.between(10, 17)).arg(random.between(100000, 999999));
    case 1:
        return QStringLiteral("EP%1%2").arg(year % 100, 2, 10, QChar(u'0')).arg(random.between(100000, 999999));
    default:
        return QStringLiteral("CN %1%2").arg(year).arg(random.between(10000000, 99999999));
    }
}

QString withdrawal(SampleRandom &random)
{
    static const QStringList endings = {
        QStringLiteral("拒絶査定確定"), QStringLiteral("取下げ"), QStringLiteral("放棄"),
        QStringLiteral("拒絶査定\r\n不服審判請求せず"),
    };
    return random.pick(endings);
}

} // namespace

SampleCaseMaker::SampleCaseMaker(std::uint32_t seed, QList<Template> templates, Profile profile)
    : m_random(seed)
    , m_templates(std::move(templates))
    , m_profile(profile)
{
}

QDate SampleCaseMaker::lastDay()
{
    return QDate(2024, 12, 31);
}

QVariant SampleCaseMaker::docket(QChar letter, int year)
{
    const int roll = m_random.below(100);
    if (roll < 4 && m_profile == Profile::Today)
        return QVariant();
    if (roll < 6 && m_profile == Profile::Today)
        return QString();
    if (roll < 8 && !m_issuedDockets.isEmpty())
        return m_random.pick(m_issuedDockets);
    const QString key = letter + QString::number(year);
    const int serial = ++m_docketsPerYear[key];
    const QString number = QStringLiteral("%1-%2").arg(key).arg(serial, 4, 10, QChar(u'0'));
    m_issuedDockets.append(number);
    return number;
}

QString SampleCaseMaker::officeNumber(const QString &prefix, int year)
{
    return QStringLiteral("%1%2-%3").arg(prefix).arg(year).arg(m_random.between(1, 199999), 6, 10, QChar(u'0'));
}

SampleCase SampleCaseMaker::make(int applicationId)
{
    SampleCase sample;
    QVariantMap &a = sample.application;
    const Law &law = pickLaw(m_random);
    const QDate filed = m_random.dayBetween(kFirstDay, lastDay());

    a[QStringLiteral("出願ID")] = applicationId;
    a[QStringLiteral("四法")] = text(law.document);
    a[QStringLiteral("整理番号")] = docket(QChar(law.docketLetter), filed.year());
    if (!m_random.chance(12))
        a[QStringLiteral("受任番号")] = QStringLiteral("%1-%2").arg(filed.year()).arg(m_random.between(1, 99999), 5, 10, QChar(u'0'));
    if (!m_random.chance(10))
        a[QStringLiteral("受任日")] = iso(filed.addDays(-m_random.between(7, 120)));

    const QString form = classification(m_random);
    a[QStringLiteral("分類")] = form;
    QDate priority;
    if (form == QStringLiteral("優先権主張")) {
        priority = filed.addDays(-m_random.between(30, 365));
        a[QStringLiteral("先の出願番号")] = m_random.chance(50) ? foreignApplicationNumber(m_random, priority.year())
                                                                 : officeNumber(text(law.filed), priority.year());
    } else if (form != QStringLiteral("通常")) {
        priority = filed.addDays(-m_random.between(180, 2500));
        a[QStringLiteral("先の出願番号")] = officeNumber(text(law.filed), priority.year());
    }
    a[QStringLiteral("優先日")] = iso(priority);

    QString applicant = SampleVocabulary::applicant(m_random);
    if (m_random.chance(10))
        applicant += u'、' + SampleVocabulary::applicant(m_random);
    a[QStringLiteral("特許出願人")] = applicant;
    if (law.kind != 4) {
        const bool selfInvented = !applicant.contains(QStringLiteral("会社")) && !applicant.contains(QStringLiteral("法人"));
        a[QStringLiteral("発明者")] = selfInvented && m_random.chance(50) ? applicant : SampleVocabulary::inventors(m_random);
        a[QStringLiteral("発明の名称")] = SampleVocabulary::title(m_random, law.kind);
    }
    if (law.kind <= 2 && m_random.chance(85))
        a[QStringLiteral("国際分類")] = SampleVocabulary::patentClass(m_random);
    else if (law.kind == 4)
        a[QStringLiteral("国際分類")] = SampleVocabulary::trademarkClasses(m_random);
    if (m_random.chance(35))
        a[QStringLiteral("客先整理番号")] = QStringLiteral("KP-%1").arg(m_random.between(1000, 99999));
    if (m_random.chance(20))
        a[QStringLiteral("客先包袋番号")] = QStringLiteral("F%1").arg(m_random.between(0, 999999), 6, 10, QChar(u'0'));
    if (m_random.chance(15))
        a[QStringLiteral("備考")] = SampleVocabulary::remark(m_random);
    QString claims;
    if (law.kind <= 2 && m_random.chance(95)) {
        claims = QString::number(m_random.between(1, 30));
        a[QStringLiteral("請求項数")] = claims;
    }
    const QString docketNumber = a.value(QStringLiteral("整理番号")).toString();
    if (law.kind != 4 && !docketNumber.isEmpty() && m_random.chance(70))
        a[QStringLiteral("リンク先")] = QStringLiteral("C:\\出願書類\\%1\\%1.htm").arg(docketNumber);

    // A few cases are still being drafted: nothing has been filed yet.
    if (m_random.chance(3)) {
        if (m_profile == Profile::Mature) {
            addAnnuities(sample, law.kind, filed.addYears(1));
            addIntermediate(sample, filed, lastDay());
        }
        return sample;
    }
    a[QStringLiteral("出願日")] = iso(filed);
    if (m_random.chance(95))
        a[QStringLiteral("出願番号")] = officeNumber(text(law.filed), filed.year());

    QDate requested;
    QDate examinationDeadline;
    if (law.kind == 1) {
        const QDate published = (priority.isValid() && form == QStringLiteral("優先権主張") ? priority : filed).addMonths(18);
        if (published <= lastDay() && m_random.chance(92)) {
            a[QStringLiteral("公開日")] = iso(published);
            a[QStringLiteral("公開番号")] = officeNumber(QStringLiteral("特開"), published.year());
        }
        examinationDeadline = filed.addYears(filed >= kThreeYearExamination ? 3 : 7);
        a[QStringLiteral("審査請求期限日")] = iso(examinationDeadline);
        if (m_random.chance(65)) {
            requested = filed.addDays(m_random.below(int(filed.daysTo(examinationDeadline)) + 1));
            if (requested <= lastDay())
                a[QStringLiteral("審査請求日")] = iso(requested);
            else
                requested = QDate();
        }
    }

    QDate registered;
    switch (law.kind) {
    case 1:
        if (requested.isValid() && m_random.chance(70))
            registered = requested.addDays(m_random.between(300, 1500));
        break;
    case 2:
        if (m_random.chance(90))
            registered = filed.addDays(m_random.between(100, 200));
        break;
    case 3:
        if (m_random.chance(75))
            registered = filed.addDays(m_random.between(200, 600));
        break;
    default:
        if (m_random.chance(80))
            registered = filed.addDays(m_random.between(150, 450));
        break;
    }
    if (registered.isValid() && registered <= lastDay()) {
        a[QStringLiteral("登録日")] = iso(registered);
        a[QStringLiteral("登録番号")] = QStringLiteral("%1第%2号").arg(text(law.registered)).arg(m_random.between(law.firstRegistration, law.lastRegistration));
        a[QStringLiteral("最終処分日")] = iso(registered);
        a[QStringLiteral("最終処分内容")] = QStringLiteral("登録");
        QDate expiry;
        switch (law.kind) {
        case 1:
            expiry = filed.addYears(20);
            break;
        case 2:
            expiry = filed.addYears(10);
            break;
        case 3:
            expiry = filed >= kLongerDesignTerm ? filed.addYears(25) : registered.addYears(20);
            break;
        default:
            expiry = registered.addYears(10);
            break;
        }
        a[QStringLiteral("権利存続期間満了日")] = iso(expiry);
        addAnnuities(sample, law.kind, registered);
    } else if (examinationDeadline.isValid() && !requested.isValid() && examinationDeadline < lastDay()) {
        a[QStringLiteral("最終処分日")] = iso(examinationDeadline);
        a[QStringLiteral("最終処分内容")] = QStringLiteral("審査請求なし（みなし取下げ）");
    } else if (filed.daysTo(lastDay()) > 5 * 365 && m_random.chance(50)) {
        a[QStringLiteral("最終処分日")] = iso(std::min(lastDay(), filed.addDays(m_random.between(800, 3000))));
        a[QStringLiteral("最終処分内容")] = withdrawal(m_random);
    }

    if (m_profile == Profile::Mature && sample.annuities.isEmpty())
        addAnnuities(sample, law.kind, filed.addYears(1));

    // A case that ended without a right sees no more office actions.
    const QDate ended = a.value(QStringLiteral("最終処分内容")).toString() == QStringLiteral("登録")
                            ? QDate()
                            : QDate::fromString(a.value(QStringLiteral("最終処分日")).toString(), Qt::ISODate);
    addIntermediate(sample, filed, ended.isValid() ? ended : lastDay());
    return sample;
}

void SampleCaseMaker::addIntermediate(SampleCase &sample, const QDate &filed, const QDate &until)
{
    const QVariant docketNumber = sample.application.value(QStringLiteral("整理番号"));
    if (docketNumber.toString().isEmpty() || m_templates.isEmpty())
        return;
    int count = matureEvents;
    if (m_profile == Profile::Today) {
        static const int kCountWeights[] = {30, 25, 20, 15, 10}; // 0 to 4 events
        int roll = m_random.below(100);
        count = 0;
        while (roll >= kCountWeights[count]) {
            roll -= kCountWeights[count];
            ++count;
        }
    }
    QDate occurred = filed;
    for (int i = 0; i < count; ++i) {
        occurred = occurred.addDays(m_random.between(60, 900));
        if (occurred > until && m_profile == Profile::Today)
            return;
        const Template &t = m_templates.at(m_random.below(int(m_templates.size())));
        const QDate deadline = Add_period(occurred, t.count, t.unit).value_or(QDate());
        QVariantMap row;
        row[QStringLiteral("整理番号")] = docketNumber;
        row[QStringLiteral("内容")] = t.content;
        row[QStringLiteral("発生日")] = iso(occurred);
        row[QStringLiteral("期限日")] = iso(deadline);
        const QDate handled = occurred.addDays(m_random.between(5, std::max(5, int(occurred.daysTo(deadline)))));
        if (handled <= lastDay() && m_random.chance(85)) {
            row[QStringLiteral("処理日")] = iso(handled);
            row[QStringLiteral("回答")] = m_random.chance(90) ? SampleVocabulary::reply(m_random) : QString();
        }
        sample.intermediate.append(row);
    }
}

void SampleCaseMaker::addAnnuities(SampleCase &sample, int lawKind, const QDate &firstDue)
{
    const QVariant docketNumber = sample.application.value(QStringLiteral("整理番号"));
    if ((lawKind == 4 && m_profile == Profile::Today) || docketNumber.toString().isEmpty())
        return;
    const QString kind = sample.application.value(QStringLiteral("四法")).toString().left(2);
    const QVariant claims = sample.application.value(QStringLiteral("請求項数"));
    static const QStringList laterSpans = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")};
    const QLocale grouping(QLocale::English);
    const int count = m_profile == Profile::Today ? m_random.below(4) : matureAnnuities;
    int paidYears = 0;
    for (int i = 0; i < count; ++i) {
        const QString span = i == 0 ? (lawKind == 3 ? QStringLiteral("1") : QStringLiteral("3")) : m_random.pick(laterSpans);
        const QDate due = i == 0 ? firstDue : firstDue.addYears(paidYears);
        QVariantMap row;
        row[QStringLiteral("整理番号")] = docketNumber;
        row[QStringLiteral("年金種別")] = kind;
        row[QStringLiteral("納付年分")] = span;
        row[QStringLiteral("請求項数")] = claims;
        row[QStringLiteral("納付期限日")] = iso(due);
        const QDate paid = due.addDays(-m_random.between(3, 60));
        if (paid <= lastDay() && m_random.chance(90)) {
            row[QStringLiteral("納付日")] = iso(paid);
            const int yearly = 2100 + 200 * std::max(1, claims.toInt()) + 1000 * (paidYears / 3);
            row[QStringLiteral("納付金額")] = grouping.toString(yearly * span.toInt());
        }
        sample.annuities.append(row);
        paidYears += span.toInt();
    }
}
