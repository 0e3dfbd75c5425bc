#include "CliRun.h"
#include "cli/DeadlinesCommand.h"
#include "common/JapaneseDate.h"
#include "data/Connection.h"
#include "data/RegisterCopy.h"
#include "deadlines/CalendarReader.h"
#include "deadlines/DeadlineFixture.h"
#include "files/DatabaseBackup.h"
#include "support/ServerDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = CliRun;

Run runCli(const QStringList &arguments)
{
    return CliRun::call(QStringList{QStringLiteral("deadlines")} + arguments);
}

const QStringList kPeriod = {"--from", "2024/1/5", "--to", "2024/4/5"};

QJsonObject kindOf(const QJsonObject &json, const QString &kind)
{
    for (const QJsonValue &k : json.value(QStringLiteral("kinds")).toArray()) {
        if (k.toObject().value(QStringLiteral("kind")).toString() == kind)
            return k.toObject();
    }
    return QJsonObject();
}

QStringList dockets(const QJsonObject &kind)
{
    QStringList out;
    for (const QJsonValue &row : kind.value(QStringLiteral("rows")).toArray())
        out.append(row.toObject().value(QStringLiteral("整理番号")).toString());
    return out;
}

} // namespace

class TestDeadlinesCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
    }
    void cleanup() { m_db.reset(); }

    void text()
    {
        const Run run = runCli(QStringList{"--db", m_db->databasePath()} + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errorOutput.isEmpty());
        const QString expected = QStringLiteral(
            "期間 2024/1/5(金)　～　2024/4/5(金)\n"
            "\n"
            "出願審査請求期限\n"
            "  全件 2  請求済み 1  未請求 1\n"
            "整理番号\t出願日\t審査請求期限日\t審査請求日\t特許出願人\t発明の名称\t法定期限日\n"
            "A-1\t2021/01/05\t2024/01/05\t\t山田工業株式会社\t発明A-1\t\n"
            "A-2\t2021/01/05\t2024/04/05\t2023/12/01\t山田工業株式会社\t発明A-2\t\n"
            "\n"
            "中間処理期限\n"
            "  全件 4  処理済み 2  未処理 2\n"
            "整理番号\t内容\t期限日\t処理日\t特許出願人\t発明の名称\t客先包袋番号\t法定期限日\n"
            "A-1\t補正指令\t2024/02/01\t2024/01/20\t山田工業株式会社\t発明A-1\t\t\n"
            "B-1\t補正指令\t2024/02/15\t2024/02/10\t鈴木商事株式会社\t発明B-1\t\t\n"
            "A-3\t審尋\t2024/03/10\t\t山田工業株式会社\t発明A-3\t\t2024/03/11\n"
            "A-1\t拒絶理由通知\t2024/04/05\t\t山田工業株式会社\t発明A-1\t\t\n"
            "\n"
            "年金納付期限\n"
            "  全件 2  納付済み 1  未納付 1\n"
            "整理番号\t納付年分\t納付日\t納付期限日\t特許出願人\t発明の名称\t法定期限日\n"
            "A-1\t1\t2024/02/20\t2024/03/01\t山田工業株式会社\t発明A-1\t\n"
            "A-3\t3\t\t2024/04/05\t山田工業株式会社\t発明A-3\t\n");
        QCOMPARE(QString::fromUtf8(run.output), expected);
    }

    // A command that only reads removes nothing beside the database, not even a copy that is
    // provably redundant, and says on the error output what it found.
    void leavesLeftoversAndNamesThem()
    {
        if (TestDatabase::onServer())
            QSKIP("a server keeps no files beside a register");
        Connection::close();
        const QString temporary = m_db->databasePath().chopped(4) + QStringLiteral("_temp.mdb");
        QString error;
        QVERIFY2(DatabaseBackup::copy(m_db->databasePath(), temporary, &error), qPrintable(error));
        const Run run = runCli(QStringList{"--db", m_db->databasePath()} + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo::exists(temporary));
        QVERIFY2(run.errorOutput.contains(temporary), qPrintable(run.errorOutput));
    }

    void icsIsTheCalendarOfTheListedDeadlines()
    {
        const Run run = runCli(QStringList{"--db", m_db->databasePath(), "--open", "--format", "ics", "--alarm", "2"} + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QString problem;
        const QList<CalendarReader::ParsedEvent> events = CalendarReader::parse(run.output, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QStringList summaries;
        for (const CalendarReader::ParsedEvent &e : events) {
            summaries.append(e.summary + e.start.toString(QStringLiteral(" yyyy/M/d")));
            QCOMPARE(e.alarmMinutesBefore, 2 * 24 * 60);
        }
        QCOMPARE(summaries, (QStringList{"【審査】A-1 審査請求期限 2024/1/5", "【中間】A-3 審尋 2024/3/10",
                                         "【中間】A-1 拒絶理由通知 2024/4/5", "【年金】A-3 第3年分 納付期限 2024/4/5"}));
        QCOMPARE(runCli(QStringList{"--db", m_db->databasePath(), "--alarm", "2"} + kPeriod).exitCode, 2); // --alarm without ics
    }

    void csv()
    {
        TestDatabase::insert(Schema::applications,
                             {{"出願ID", 5}, {"整理番号", "C-1"}, {"特許出願人", "佐藤, \"有限\"会社"}, {"審査請求期限日", "2024/3/1"}});
        const Run run = runCli(QStringList{"--db", m_db->databasePath(), "--kind", "exam", "--open", "--format", "csv"} + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.startsWith("\xEF\xBB\xBF"));
        QVERIFY(run.output.endsWith("\r\n"));
        QCOMPARE(run.output.count("\n"), run.output.count("\r\n"));
        const QStringList lines = QString::fromUtf8(run.output.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines, (QStringList{
                            "期間,2024/1/5(金)　～　2024/4/5(金)",
                            "",
                            "出願審査請求期限,全件,3,請求済み,1,未請求,2",
                            "整理番号,出願日,審査請求期限日,審査請求日,特許出願人,発明の名称,法定期限日",
                            "A-1,2021/01/05,2024/01/05,,山田工業株式会社,発明A-1,",
                            "C-1,,2024/03/01,,\"佐藤, \"\"有限\"\"会社\",,",
                            "",
                        }));
    }

    void json_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("intermediate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << QStringList{} << QStringList{"exam", "intermediate", "annuity"}
                             << QStringList{"A-1", "B-1", "A-3", "A-1"} << "all";
        QTest::newRow("open intermediate") << QStringList{"--kind", "intermediate", "--open"} << QStringList{"intermediate"}
                                           << QStringList{"A-3", "A-1"} << "open";
        QTest::newRow("done") << QStringList{"--done"} << QStringList{"exam", "intermediate", "annuity"}
                              << QStringList{"A-1", "B-1"} << "done";
    }
    void json()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, kinds);
        const Run run = runCli(QStringList{"--db", m_db->databasePath(), "--format", "json"} + options + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QJsonParseError parseError;
        const QJsonObject json = QJsonDocument::fromJson(run.output, &parseError).object();
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        // The document, written around its rows as they are read, is the one Qt writes whole:
        // its indents, commas and empty lists.
        QCOMPARE(QJsonDocument(json).toJson(), run.output);
        QStringList printed;
        for (const QJsonValue &k : json.value(QStringLiteral("kinds")).toArray())
            printed.append(k.toObject().value(QStringLiteral("kind")).toString());
        QCOMPARE(printed, kinds);
        QTEST(json.value(QStringLiteral("shown")).toString(), "shown");
        QCOMPARE(json.value(QStringLiteral("period")).toObject().value(QStringLiteral("start")).toString(), QStringLiteral("2024-01-05"));

        const QJsonObject intermediate = kindOf(json, QStringLiteral("intermediate"));
        QTEST(dockets(intermediate), "intermediate");
        // The choice narrows the list only; the counts stay those of the whole period.
        const QJsonObject counts = intermediate.value(QStringLiteral("counts")).toObject();
        QCOMPARE(counts.value(QStringLiteral("all")).toInt(), 4);
        QCOMPARE(counts.value(QStringLiteral("done")).toInt(), 2);
        QCOMPARE(counts.value(QStringLiteral("open")).toInt(), 2);
        const QJsonObject first = intermediate.value(QStringLiteral("rows")).toArray().first().toObject();
        QCOMPARE(first.value(QStringLiteral("客先包袋番号")).type(), QJsonValue::Null);
        QVERIFY(first.value(QStringLiteral("期限日")).toString().startsWith(QStringLiteral("2024-0")));
        // A stored deadline on a closed day names its legal deadline; one on an open day null.
        QVERIFY(intermediate.value(QStringLiteral("columns")).toArray().contains(QStringLiteral("法定期限日")));
        for (const QJsonValue &value : intermediate.value(QStringLiteral("rows")).toArray()) {
            const QJsonObject row = value.toObject();
            const QJsonValue legal = row.value(QStringLiteral("法定期限日"));
            if (row.value(QStringLiteral("期限日")).toString() == QStringLiteral("2024-03-10"))
                QCOMPARE(legal.toString(), QStringLiteral("2024-03-11"));
            else
                QCOMPARE(legal.type(), QJsonValue::Null);
        }
    }

    // A deadline that is not in the form of dates (here with a full-width digit, which the
    // period's comparison of texts takes in) makes the command hold the list and sort it as the
    // window does, by the collation of texts; every format lists that order, with the counts.
    void aDeadlineThatIsNoDateIsSortedAsTheWindowSortsIt_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        QTest::newRow("text") << "text";
        QTest::newRow("json") << "json";
    }
    void aDeadlineThatIsNoDateIsSortedAsTheWindowSortsIt()
    {
        QFETCH(QString, format);
        QSqlQuery change(Connection::database());
        QVERIFY2(change.exec(QStringLiteral("UPDATE 中間処理管理 SET 期限日 = '2024-02-１0' WHERE 内容 = '審尋'")),
                 qPrintable(change.lastError().text()));
        QCOMPARE(change.numRowsAffected(), 1);
        const Run run = runCli(QStringList{"--db", m_db->databasePath(), "--kind", "intermediate", "--format", format} + kPeriod);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        QStringList deadlines;
        if (format == QStringLiteral("json")) {
            const QJsonObject json = QJsonDocument::fromJson(run.output).object();
            const QJsonObject counts = kindOf(json, QStringLiteral("intermediate")).value(QStringLiteral("counts")).toObject();
            QCOMPARE(counts, (QJsonObject{{"all", 4}, {"done", 2}, {"open", 2}}));
            for (const QJsonValue &row : kindOf(json, QStringLiteral("intermediate")).value(QStringLiteral("rows")).toArray())
                deadlines.append(row.toObject().value(QStringLiteral("整理番号")).toString() + u' '
                                 + row.toObject().value(QStringLiteral("期限日")).toString());
        } else {
            const QString separator = format == QStringLiteral("csv") ? QStringLiteral(",") : QStringLiteral("\t");
            const QStringList lines = QString::fromUtf8(run.output).split(QRegularExpression(QStringLiteral("\r?\n")));
            for (qsizetype i = lines.indexOf(QRegularExpression(QStringLiteral("^整理番号.*"))) + 1; i > 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
                deadlines.append(lines[i].section(separator, 0, 0) + u' ' + lines[i].section(separator, 2, 2));
        }
        // The grids and the text forms show the value as the date it reads as.
        const QStringList expected = format == QStringLiteral("json")
                                         ? QStringList{"A-1 2024-02-01", "A-3 2024-02-１0", "B-1 2024-02-15", "A-1 2024-04-05"}
                                         : QStringList{"A-1 2024/02/01", "A-3 2024/02/10", "B-1 2024/02/15", "A-1 2024/04/05"};
        QCOMPARE(deadlines, expected);
    }

    void withinCountsFromToday()
    {
        const QDate today = QDate::currentDate();
        TestDatabase::insert(Schema::applications, {{"出願ID", 9}, {"整理番号", "N-1"}, {"審査請求期限日", JapaneseDate::iso(today.addDays(7))}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 10}, {"整理番号", "N-2"}, {"審査請求期限日", JapaneseDate::iso(today.addMonths(2))}});
        const Run run = runCli({"--db", m_db->databasePath(), "--within", "1", "月", "--kind", "exam", "--format", "json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.output).object();
        QCOMPARE(dockets(kindOf(json, QStringLiteral("exam"))), QStringList{"N-1"});
    }

    // The same register on a server lists the same deadlines in the same order.
    void readsARegisterOnAServer_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << "text";
        QTest::newRow("json") << "json";
    }
    void readsARegisterOnAServer()
    {
        if (!ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        QFETCH(QString, format);
        const QStringList arguments = kPeriod + QStringList{"--format", format};
        const Run onFile = runCli(QStringList{"--db", m_db->databasePath()} + arguments);
        QCOMPARE(onFile.exitCode, 0);
        QVERIFY(onFile.output.contains("A-2"));
        Connection::close();
        const ServerDatabase server;
        QString error;
        QVERIFY2(RegisterCopy::run(RegisterLocation::of(m_db->databasePath()), RegisterLocation::of(server.address), &error), qPrintable(error));

        const Run onServer = runCli(QStringList{"--db", server.address} + arguments);
        Connection::close();
        QVERIFY2(onServer.exitCode == 0, qPrintable(onServer.errorOutput));
        QVERIFY(onServer.errorOutput.isEmpty());
        QCOMPARE(QString::fromUtf8(onServer.output), QString::fromUtf8(onFile.output));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DB stands for the test database
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing database") << QStringList{"--db", "/nonexistent/x.mdb", "--within", "3", "月"} << 1 << "/nonexistent/x.mdb";
        QTest::newRow("not a database") << QStringList{"--db", "GARBAGE", "--within", "3", "月"} << 1 << "GARBAGE";
        QTest::newRow("fractional count") << QStringList{"--db", "DB", "--within", "1.5", "月"} << 1 << "1.5";
        QTest::newRow("unit none of the four") << QStringList{"--db", "DB", "--within", "3", "か月"} << 1 << "か月";
        QTest::newRow("not a date") << QStringList{"--db", "DB", "--from", "2024/2/30", "--to", "2024/4/5"} << 1 << "2024/2/30";
        QTest::newRow("no period") << QStringList{"--db", "DB"} << 2 << "usage: harvelon-cli deadlines";
        QTest::newRow("both periods") << QStringList{"--within", "3", "月", "--from", "2024/1/5", "--to", "2024/4/5"} << 2 << "--within";
        QTest::newRow("from alone") << QStringList{"--from", "2024/1/5"} << 2 << "--to";
        QTest::newRow("count without unit") << QStringList{"--within", "3"} << 2 << "--within";
        QTest::newRow("open and done") << QStringList{"--within", "3", "月", "--open", "--done"} << 2 << "--open";
        QTest::newRow("unknown kind") << QStringList{"--within", "3", "月", "--kind", "patent"} << 2 << "--kind";
        QTest::newRow("unknown format") << QStringList{"--within", "3", "月", "--format", "xml"} << 2 << "--format";
        QTest::newRow("unknown option") << QStringList{"--within", "3", "月", "--all"} << 2 << "--all";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString garbage = dir.filePath(QStringLiteral("garbage.mdb"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        for (QString &a : arguments) {
            if (a == QStringLiteral("DB"))
                a = m_db->databasePath();
            else if (a == QStringLiteral("GARBAGE"))
                a = garbage;
        }
        const Run run = runCli(arguments);
        QTEST(run.exitCode, "exitCode");
        QVERIFY(run.output.isEmpty());
        QFETCH(QString, message);
        if (message == QStringLiteral("GARBAGE"))
            message = garbage;
        QVERIFY2(run.errorOutput.startsWith(QStringLiteral("harvelon-cli: ")) && run.errorOutput.contains(message),
                 qPrintable(run.errorOutput));
        // A usage error ends with the command's usage.
        QCOMPARE(run.errorOutput.endsWith(QString::fromUtf8(DeadlinesCommand::usage())), run.exitCode == 2);
    }
};

QTEST_GUILESS_MAIN(TestDeadlinesCommand)
#include "tst_DeadlinesCommand.moc"
