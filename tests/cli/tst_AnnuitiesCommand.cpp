#include "support/CsvReadBack.h"
#include "CliRun.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// harvelon-cli annuities over a small register whose payments fall due in 2034 (far enough
// ahead that none of them has gone unpaid by the day the test runs).
class TestAnnuitiesCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

    CliRun annuities(const QStringList &arguments)
    {
        Connection::close(); // the command connects the database itself
        return CliRun::call(QStringList{"annuities", "--db", m_db->databasePath()} + arguments);
    }

    static const QStringList period;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P-9"}, {"四法", "特許願"}, {"分類", "通常"},
                                                    {"特許出願人", "山田工業株式会社"}, {"出願日", "2029/4/2"},
                                                    {"登録日", "2031/6/2"}, {"登録番号", "第7000001号"}, {"請求項数", "3"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "P-9"}, {"納付年分", "3"}, {"納付日", "2031/5/20"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "T-9"}, {"四法", "商標登録願"},
                                                    {"特許出願人", "鈴木商事株式会社, 佐藤"}, {"登録日", "2024/9/10"},
                                                    {"登録番号", "第6800001号"}, {"請求項数", "2"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "T-9"}, {"納付年分", "10"}, {"納付日", "2024/9/1"}});
    }
    void cleanup() { m_db.reset(); }

    void json()
    {
        const CliRun run = annuities(period + QStringList{"--format", "json"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        const QJsonObject json = QJsonDocument::fromJson(run.output).object();
        const QJsonArray rows = json.value("rows").toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject patent = rows.at(0).toObject();
        QCOMPARE(patent.value("出願ID").toInt(), 1);
        QCOMPARE(patent.value("整理番号").toString(), QStringLiteral("P-9"));
        QCOMPARE(patent.value("四法").toString(), QStringLiteral("特許願"));
        QCOMPARE(patent.value("登録番号").toString(), QStringLiteral("第7000001号"));
        QCOMPARE(patent.value("特許出願人").toString(), QStringLiteral("山田工業株式会社"));
        QCOMPARE(patent.value("年分").toInt(), 4);
        QCOMPARE(patent.value("納付期限日").toString(), QStringLiteral("2034-06-02"));
        QCOMPARE(patent.value("追納期限日").toString(), QStringLiteral("2034-12-04")); // 12/2 a Saturday
        QCOMPARE(patent.value("金額").toInteger(), 12700);
        const QJsonObject renewal = rows.at(1).toObject();
        QCOMPARE(renewal.value("年分").toInt(), 11);
        QCOMPARE(renewal.value("納付期限日").toString(), QStringLiteral("2034-09-11"));
        QCOMPARE(renewal.value("金額").toInteger(), 87200);
        QCOMPARE(json.value("total").toInteger(), 99900);
        QCOMPARE(json.value("totalsByYear").toObject().value("2034").toInteger(), 99900);
        QCOMPARE(json.value("totalsByApplicant").toObject().value("鈴木商事株式会社, 佐藤").toInteger(), 87200);
    }

    void csvReadsBack()
    {
        const CliRun run = annuities(period + QStringList{"--format", "csv"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        QVERIFY(run.output.startsWith("\xEF\xBB\xBF"));
        const QJsonArray lines = CsvReadBack::lines(run.output);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.at(1).toArray().at(6).toString(), QStringLiteral("納付期限日"));
        QCOMPARE(lines.at(3).toArray().at(4).toString(), QStringLiteral("鈴木商事株式会社, 佐藤"));
        QCOMPARE(lines.at(3).toArray().at(8).toString(), QStringLiteral("87200"));
        QCOMPARE(lines.at(3).toArray().at(9).toString(), QStringLiteral("9/10は閉庁日のため 9/11(月)"));
        QCOMPARE(lines.at(5).toArray(), (QJsonArray{"合計", "99900"}));
        QCOMPARE(lines.at(8).toArray(), (QJsonArray{"2034", "99900"}));
    }

    void text()
    {
        const CliRun run = annuities(period);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n');
        QCOMPARE(lines.at(0), QStringLiteral("期間 2034-01-01 ～ 2034-12-31"));
        QCOMPARE(lines.at(1).split(u'\t').mid(5, 4), (QStringList{"年分", "納付期限日", "追納期限日", "金額"}));
        QVERIFY(lines.contains(QStringLiteral("合計\t99900")));
        QVERIFY(lines.contains(QStringLiteral("2034年\t99900")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");

        QTest::newRow("no period") << QStringList{} << 2 << "no period";
        QTest::newRow("a list choice of the deadlines") << (period + QStringList{"--open"}) << 2 << "unknown option '--open'";
        QTest::newRow("a calendar") << (period + QStringList{"--format", "ics"}) << 2 << "--format is text, csv or json";
        QTest::newRow("a day that does not exist") << QStringList{"--from", "2034/2/30", "--to", "2034/3/1"} << 1
                                                   << "bad period";
        QTest::newRow("no unit") << QStringList{"--within", "3", "ヶ月"} << 1 << "bad period";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);

        const CliRun run = annuities(arguments);
        QCOMPARE(run.exitCode, status);
        QVERIFY2(run.errorOutput.contains(says), qPrintable(run.errorOutput));
    }

    void unreadableDatabase()
    {
        Connection::close();
        const CliRun run = CliRun::call({"annuities", "--db", m_db->folder() + "/none.mdb", "--within", "1", "年"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.errorOutput.isEmpty());
    }
};

const QStringList TestAnnuitiesCommand::period{"--from", "2034/1/1", "--to", "2034/12/31"};

QTEST_GUILESS_MAIN(TestAnnuitiesCommand)
#include "tst_AnnuitiesCommand.moc"
