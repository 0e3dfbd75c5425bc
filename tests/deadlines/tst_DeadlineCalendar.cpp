#include "support/CsvReadBack.h"
#include "CalendarReader.h"
#include "DeadlineFixture.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetCsv.h"
#include "deadlines/DeadlineEvents.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ICalendarWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

using CalendarReader::ParsedEvent;
using CalendarReader::parse;

ParsedEvent withSummary(const QList<ParsedEvent> &events, const QString &summary)
{
    for (const ParsedEvent &e : events) {
        if (e.summary == summary)
            return e;
    }
    return {};
}

} // namespace

class TestDeadlineCalendar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    QByteArray exportCalendar(DeadlineSearch::Show shown, int alarmDays, const QDateTime &stamp)
    {
        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        if (!search.run(0, QString(), &error))
            return {};
        QList<DeadlineKind> kinds(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
        for (DeadlineKind kind : kinds)
            search.show(kind, shown, &error);
        const auto events = DeadlineEvents::collect(search, kinds, Connection::name, &error);
        return events ? ICalendarWriter::write(*events, alarmDays, stamp) : QByteArray();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
        // A long title and an applicant whose name holds the separators of the format.
        QVariantMap special = DeadlineFixture::application(5, "C-9", "山田, 鈴木; 佐藤\\特許事務所", "2024/2/29", QVariant());
        special.insert(QStringLiteral("発明の名称"), QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置を備えた電子機器並びにその検査方法"));
        special.insert(QStringLiteral("出願番号"), QStringLiteral("特願2021-000123"));
        TestDatabase::insert(Schema::applications, special);
    }
    void cleanup() { m_db.reset(); }

    void everyListedDeadlineIsOneAllDayEvent()
    {
        const QByteArray calendar = exportCalendar(DeadlineSearch::Show::All, 7, QDateTime(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC));
        QString problem;
        const QList<ParsedEvent> events = parse(calendar, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Examination 3 (A-1, A-2, C-9), intermediate 4 (the repeated 補正指令 once), annuity 2.
        QCOMPARE(events.size(), 9);
        int done = 0;
        for (const ParsedEvent &e : events) {
            QVERIFY(e.allDay);
            QCOMPARE(e.end, e.start.addDays(1));
            // A done deadline is marked and has no reminder.
            const bool marked = e.summary.startsWith(QStringLiteral("【済】"));
            done += marked ? 1 : 0;
            QCOMPARE(e.alarmMinutesBefore, marked ? -1 : 7 * 24 * 60);
        }
        QCOMPARE(done, 4); // A-2 requested, 補正指令 of A-1 and B-1 handled, the first year of A-1 paid
        QCOMPARE(withSummary(events, QStringLiteral("【済】【中間】B-1 補正指令")).start, QDate(2024, 2, 15));
        const ParsedEvent entry = withSummary(events, QStringLiteral("【中間】A-1 拒絶理由通知"));
        QCOMPARE(entry.start, QDate(2024, 4, 5));
        QVERIFY(entry.description.contains(QStringLiteral("発生日：2023/10/01")));
        QVERIFY(!entry.description.contains(QStringLiteral("法定期限日"))); // an open Friday
        // 審尋 of A-3 is stored on a Sunday: the calendar names the Monday the law gives.
        const ParsedEvent onSunday = withSummary(events, QStringLiteral("【中間】A-3 審尋"));
        QCOMPARE(onSunday.start, QDate(2024, 3, 10));
        QVERIFY2(onSunday.description.endsWith(QStringLiteral("期限日：2024/03/10\n法定期限日：2024/03/11（3/10は閉庁日のため 3/11(月)）")),
                 qPrintable(onSunday.description));
        QCOMPARE(withSummary(events, QStringLiteral("【年金】A-3 第3年分 納付期限")).start, QDate(2024, 4, 5));
        const ParsedEvent special = withSummary(events, QStringLiteral("【審査】C-9 審査請求期限"));
        QCOMPARE(special.start, QDate(2024, 2, 29));
        QVERIFY(special.description.startsWith(QStringLiteral("出願人：山田, 鈴木; 佐藤\\特許事務所\n名称：半導体装置の製造方法")));
        QVERIFY(special.description.contains(QStringLiteral("出願番号：特願2021-000123\n出願日：2021/01/05")));
    }

    void linesAreFoldedWholeCharactersWithCrLf()
    {
        const QByteArray calendar = exportCalendar(DeadlineSearch::Show::All, 7, QDateTime::currentDateTimeUtc());
        QVERIFY(calendar.endsWith("END:VCALENDAR\r\n"));
        QCOMPARE(calendar.count('\n'), calendar.count("\r\n"));
        int continuations = 0;
        for (const QByteArray &line : calendar.split('\n')) {
            const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
            QVERIFY2(content.size() <= 75, content.constData());
            // Each physical line is whole UTF-8 on its own.
            QCOMPARE(QString::fromUtf8(content).toUtf8(), content);
            QVERIFY(!QString::fromUtf8(content).contains(QChar::ReplacementCharacter));
            continuations += content.startsWith(' ') ? 1 : 0;
        }
        QVERIFY(continuations > 0); // the long Japanese description was folded
    }

    void uidsStayAcrossExportsAndDifferBetweenDeadlines()
    {
        QString problem;
        const auto first = parse(exportCalendar(DeadlineSearch::Show::All, 7, QDateTime(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC)), &problem);
        const auto later = parse(exportCalendar(DeadlineSearch::Show::Open, 3, QDateTime(QDate(2024, 2, 1), QTime(18, 30), Qt::UTC)), &problem);
        QSet<QString> uids;
        for (const ParsedEvent &e : first)
            uids.insert(e.uid);
        QCOMPARE(uids.size(), first.size());
        QVERIFY(!later.isEmpty() && later.size() < first.size());
        for (const ParsedEvent &e : later) {
            QVERIFY2(uids.contains(e.uid), qPrintable(e.summary));
            QCOMPARE(e.alarmMinutesBefore, 3 * 24 * 60);
        }
    }

    void sharedAndEmptyDocketsGiveAnEventForEveryDeadline()
    {
        // Two applications of one docket and two without a docket, each pair with the same
        // dates; an entry whose own text names its deadline.
        int id = 20;
        for (const QVariant &docket : {QVariant(QStringLiteral("P2014-0112")), QVariant()}) {
            for (const QString &number : {QStringLiteral("特願2014-000111"), QStringLiteral("特願2014-000222")}) {
                QVariantMap application = DeadlineFixture::application(id++, QString(), QStringLiteral("大和化学株式会社"), "2024/3/3", QVariant());
                application.insert(QStringLiteral("整理番号"), docket);
                application.insert(QStringLiteral("出願番号"), docket.isNull() ? number + QStringLiteral("-X") : number);
                TestDatabase::insert(Schema::applications, application);
            }
        }
        TestDatabase::insert(Schema::intermediate,
                             DeadlineFixture::intermediate("P2014-0112", "PCT国内移行期限（優先日から）", "2024/3/4", QVariant()));
        const QDateTime stamp(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC);
        QString problem;
        const QList<ParsedEvent> events = parse(exportCalendar(DeadlineSearch::Show::All, 7, stamp), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QSet<QString> uids;
        QStringList numbers; // of the examination events of the four applications
        for (const ParsedEvent &e : events) {
            uids.insert(e.uid);
            if (e.start == QDate(2024, 3, 3)) {
                const qsizetype at = e.description.indexOf(QStringLiteral("出願番号："));
                numbers.append(e.description.mid(at + 5, e.description.indexOf(u'\n', at) - at - 5));
            }
        }
        QCOMPARE(uids.size(), events.size());
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"特願2014-000111", "特願2014-000111-X", "特願2014-000222", "特願2014-000222-X"}));
        const ParsedEvent pct = withSummary(events, QStringLiteral("【中間】P2014-0112 PCT国内移行期限（優先日から）"));
        QCOMPARE(pct.start, QDate(2024, 3, 4));
        QVERIFY(pct.description.contains(QStringLiteral("出願番号：特願2014-000111、特願2014-000222")));
        // The same UIDs in the next export, also after an entry's text was corrected.
        QSqlQuery edit(QSqlDatabase::database(Connection::name));
        QVERIFY(edit.exec(QStringLiteral("UPDATE 中間処理管理 SET 内容 = 'PCT国内移行期限' WHERE 内容 LIKE 'PCT%'")));
        const QList<ParsedEvent> next = parse(exportCalendar(DeadlineSearch::Show::All, 7, stamp.addDays(1)), &problem);
        QSet<QString> nextUids;
        for (const ParsedEvent &e : next)
            nextUids.insert(e.uid);
        QCOMPARE(nextUids, uids);
        QCOMPARE(withSummary(next, QStringLiteral("【中間】P2014-0112 PCT国内移行期限")).uid, pct.uid);
    }

    void escapingOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("separators") << "山田, 鈴木; 佐藤" << "山田\\, 鈴木\\; 佐藤";
        QTest::newRow("backslash and line breaks") << "a\\b\r\nc\nd" << "a\\\\b\\nc\\nd";
        QTest::newRow("plain") << "拒絶理由通知" << "拒絶理由通知";
    }
    void escapingOfText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(ICalendarWriter::escaped(text), escaped);
    }

    void foldingCutsBetweenCharacters()
    {
        // 8 + 60 × 3 = 188 octets: 74 on the first line (75 would split a character), then 72
        // behind the continuation space, then the rest.
        const QByteArray line = (QStringLiteral("SUMMARY:") + QString(60, QChar(0x3042))).toUtf8();
        QCOMPARE(ICalendarWriter::folded(QString::fromUtf8(line)),
                 line.left(74) + "\r\n " + line.mid(74, 72) + "\r\n " + line.mid(146) + "\r\n");
        QCOMPARE(ICalendarWriter::folded(QStringLiteral("VERSION:2.0")), QByteArray("VERSION:2.0\r\n"));
    }

    void csvOpensBackWithEveryTextIntact()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 6}, {"整理番号", "Q\"1"}, {"備考", "一行目, \"引用\"\r\n二行目"}});
        RowSet::Source source;
        source.statement = QStringLiteral("select 出願ID, 整理番号, 特許出願人, 備考, 出願日 FROM 出願管理 ORDER BY 出願ID");
        source.table = Schema::applications;
        QString error;
        const auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        const QByteArray csv = RowSetCsv::of(*rows, &error).value_or(QByteArray());
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        // Python's csv module reads it back; the test compares every cell.
        const QJsonArray read = CsvReadBack::lines(csv);
        QVERIFY(!read.isEmpty());
        QCOMPARE(read.size(), rows->count() + 1);
        QCOMPARE(read.at(0).toArray().at(3).toString(), QStringLiteral("備考"));
        for (int r = 0; r < rows->count(); ++r) {
            const QStringList cells = RowSetCsv::displayedRow(*rows, r);
            for (int c = 0; c < cells.size(); ++c)
                QCOMPARE(read.at(r + 1).toArray().at(c).toString(), cells.at(c));
        }
        QCOMPARE(read.at(6).toArray().at(3).toString(), QStringLiteral("一行目, \"引用\"\r\n二行目"));
        QCOMPARE(read.at(5).toArray().at(2).toString(), QStringLiteral("山田, 鈴木; 佐藤\\特許事務所"));
    }
};

QTEST_GUILESS_MAIN(TestDeadlineCalendar)
#include "tst_DeadlineCalendar.moc"
