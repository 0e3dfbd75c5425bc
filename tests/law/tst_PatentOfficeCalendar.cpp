#include "law/LegalDeadline.h"
#include "law/NationalHolidays.h"
#include "law/PatentOfficeCalendar.h"

#include <QFile>
#include <QSet>
#include <QtTest>

class TestPatentOfficeCalendar : public QObject
{
    Q_OBJECT

    static QSet<QDate> referenceHolidays()
    {
        QFile file(QStringLiteral(HARVELON_FIXTURES "/law/national-holidays-1970-2050.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("the list of holidays cannot be read");
        QSet<QDate> days;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QDate day = QDate::fromString(line, Qt::ISODate);
            if (!day.isValid())
                qFatal("not a date in the list of holidays: %s", qPrintable(line));
            days.insert(day);
        }
        return days;
    }

private slots:
    // Every day of 81 years against a list kept apart from these rules: a wrong date of a
    // moved holiday, a substitute or a day between two holidays shows here.
    void everyDayAgreesWithTheReferenceList()
    {
        const QSet<QDate> reference = referenceHolidays();
        QCOMPARE(reference.size(), 1329);
        QStringList disagreements;
        for (QDate day(1970, 1, 1); day <= QDate(2050, 12, 31); day = day.addDays(1)) {
            const bool holiday = !PatentOfficeCalendar::holidayName(day).isEmpty();
            if (holiday != reference.contains(day))
                disagreements << day.toString(Qt::ISODate);
            const bool weekend = day.dayOfWeek() >= Qt::Saturday;
            const bool yearEnd = (day.month() == 12 && day.day() >= 29)
                || (day.month() == 1 && day.day() <= 3);
            if (PatentOfficeCalendar::isClosed(day) != (holiday || weekend || yearEnd))
                disagreements << QStringLiteral("closed ") + day.toString(Qt::ISODate);
        }
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u' ')));
    }

    void namesTheHoliday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("before the law") << QDate(1948, 5, 3) << QString();
        QTest::newRow("first autumn under the law") << QDate(1948, 9, 23) << "秋分の日";
        QTest::newRow("old coming of age") << QDate(1949, 1, 15) << "成人の日";
        QTest::newRow("no foundation day yet") << QDate(1966, 2, 11) << QString();
        QTest::newRow("royal wedding 1959") << QDate(1959, 4, 10) << "皇太子明仁親王の結婚の儀";
        QTest::newRow("no substitute before 1973-04-12") << QDate(1973, 2, 12) << QString();
        QTest::newRow("first substitute") << QDate(1973, 4, 30) << "振替休日";
        QTest::newRow("substitute, not between") << QDate(1987, 5, 4) << "振替休日";
        QTest::newRow("between holidays 1988") << QDate(1988, 5, 4) << "国民の休日";
        QTest::newRow("funeral 1989") << QDate(1989, 2, 24) << "昭和天皇の大喪の礼";
        QTest::newRow("greenery in April") << QDate(1989, 4, 29) << "みどりの日";
        QTest::newRow("Showa day") << QDate(2007, 4, 29) << "昭和の日";
        QTest::newRow("substitute on Tuesday") << QDate(2008, 5, 6) << "振替休日";
        QTest::newRow("silver week") << QDate(2009, 9, 22) << "国民の休日";
        QTest::newRow("before the enthronement") << QDate(2019, 4, 30) << "国民の休日";
        QTest::newRow("enthronement") << QDate(2019, 5, 1) << "天皇の即位の日";
        QTest::newRow("no emperor's birthday 2019") << QDate(2019, 12, 23) << QString();
        QTest::newRow("emperor's birthday 2020") << QDate(2020, 2, 23) << "天皇誕生日";
        QTest::newRow("games 2020") << QDate(2020, 7, 24) << "スポーツの日";
        QTest::newRow("no sports day in October 2020") << QDate(2020, 10, 12) << QString();
        QTest::newRow("mountain day on Sunday 2021") << QDate(2021, 8, 9) << "振替休日";
        QTest::newRow("sea day 2026") << QDate(2026, 7, 20) << "海の日";
        QTest::newRow("silver week 2026") << QDate(2026, 9, 22) << "国民の休日";
        QTest::newRow("open day") << QDate(2026, 6, 1) << QString();
    }
    void namesTheHoliday()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(PatentOfficeCalendar::holidayName(day), name);
    }

    void equinoxesOnTheirAnnouncedDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("spring");
        QTest::addColumn<int>("autumn");
        QTest::newRow("1960") << 1960 << 20 << 23;
        QTest::newRow("1979") << 1979 << 21 << 24;
        QTest::newRow("2012") << 2012 << 20 << 22;
        QTest::newRow("2025") << 2025 << 20 << 23;
        QTest::newRow("2044") << 2044 << 20 << 22;
    }
    void equinoxesOnTheirAnnouncedDays()
    {
        QFETCH(int, year);
        QFETCH(int, spring);
        QFETCH(int, autumn);
        QCOMPARE(NationalHolidays::springEquinoxDay(year), spring);
        QCOMPARE(NationalHolidays::autumnEquinoxDay(year), autumn);
    }

    void nextOpenDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("open");
        QTest::addColumn<QString>("reason");
        QTest::newRow("open Wednesday") << QDate(2025, 5, 7) << QDate(2025, 5, 7) << QString();
        QTest::newRow("golden week") << QDate(2025, 5, 3) << QDate(2025, 5, 7) << "憲法記念日";
        QTest::newRow("saturday") << QDate(2025, 6, 7) << QDate(2025, 6, 9) << "土曜日";
        QTest::newRow("sunday") << QDate(2025, 6, 8) << QDate(2025, 6, 9) << "日曜日";
        QTest::newRow("last open day of the year") << QDate(2026, 12, 28) << QDate(2026, 12, 28) << QString();
        QTest::newRow("year end") << QDate(2026, 12, 29) << QDate(2027, 1, 4) << "年末年始";
        QTest::newRow("new year's day") << QDate(2027, 1, 1) << QDate(2027, 1, 4) << "元日";
        QTest::newRow("year end into a weekend") << QDate(2025, 12, 31) << QDate(2026, 1, 5) << "年末年始";
        QTest::newRow("new year into coming of age") << QDate(2022, 1, 8) << QDate(2022, 1, 11) << "土曜日";
        QTest::newRow("leap day on a Saturday") << QDate(2020, 2, 29) << QDate(2020, 3, 2) << "土曜日";
    }
    void nextOpenDay()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, open);
        QFETCH(QString, reason);
        QCOMPARE(PatentOfficeCalendar::nextOpenDay(day), open);
        QCOMPARE(PatentOfficeCalendar::closedReason(day), reason);
        QCOMPARE(PatentOfficeCalendar::isClosed(day), !reason.isEmpty());
    }

    void legalDeadlineSaysWhyItMoved_data()
    {
        QTest::addColumn<QDate>("counted");
        QTest::addColumn<QDate>("legal");
        QTest::addColumn<QString>("note");
        QTest::newRow("open") << QDate(2025, 5, 7) << QDate(2025, 5, 7) << QString();
        QTest::newRow("several closed days")
            << QDate(2025, 5, 3) << QDate(2025, 5, 7) << "5/3〜5/6は閉庁日のため 5/7(水)";
        QTest::newRow("one closed day")
            << QDate(2026, 2, 11) << QDate(2026, 2, 12) << "2/11は閉庁日のため 2/12(木)";
        QTest::newRow("over the year end")
            << QDate(2026, 12, 30) << QDate(2027, 1, 4) << "12/30〜1/3は閉庁日のため 1/4(月)";
    }
    void legalDeadlineSaysWhyItMoved()
    {
        QFETCH(QDate, counted);
        QFETCH(QDate, legal);
        QFETCH(QString, note);
        const LegalDeadline deadline(counted);
        QCOMPARE(deadline.counted(), counted);
        QCOMPARE(deadline.legal(), legal);
        QCOMPARE(deadline.moved(), counted != legal);
        QCOMPARE(deadline.note(), note);
    }
};

QTEST_APPLESS_MAIN(TestPatentOfficeCalendar)
#include "tst_PatentOfficeCalendar.moc"
