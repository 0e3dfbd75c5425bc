#include "CliRun.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// harvelon-cli check over a hand-built register with one fault of each kind beside deadlines
// that are right.
class TestCheckCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

    CliRun check(const QStringList &arguments)
    {
        Connection::close(); // the command connects the database itself
        return CliRun::call(QStringList{"check", "--db", m_db->databasePath()} + arguments);
    }

    static QJsonArray rowsOf(const CliRun &run)
    {
        QJsonParseError parseError;
        const QJsonObject json = QJsonDocument::fromJson(run.output, &parseError).object();
        if (parseError.error != QJsonParseError::NoError)
            qWarning() << parseError.errorString() << run.errorOutput;
        return json.value(QStringLiteral("rows")).toArray();
    }

    static void application(int id, const char *docket, const char *law, const QVariantMap &more)
    {
        QVariantMap values{{"出願ID", id}, {"整理番号", QString::fromUtf8(docket)}, {"四法", QString::fromUtf8(law)}};
        values.insert(more);
        TestDatabase::insert(Schema::applications, values);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Three years from filing end on a Saturday in golden week: the law's day is 5/7.
        application(1, "P-1", "特許願", {{"出願日", "2022/5/3"}, {"審査請求期限日", "2025/5/3"}});
        // Three years end on a Sunday and the Monday is stored: right.
        application(2, "P-2", "特許願", {{"出願日", "2022/6/1"}, {"審査請求期限日", "2025/6/2"}});
        // A divisional counted from its own filing date: the law counts from the original.
        application(3, "D-1", "特許願", {{"分類", "分割"}, {"優先日", "2020/1/10"}, {"出願日", "2022/6/1"},
                                          {"審査請求期限日", "2025/6/2"}});
        // A converted application without its original's filing date cannot be counted.
        application(4, "D-2", "特許願", {{"分類", "変更"}, {"出願日", "2022/6/1"}, {"審査請求期限日", "2025/6/2"}});
        // Filed before 2001-10-01: seven years, not three.
        application(5, "P-3", "特許願", {{"出願日", "2000/3/1"}, {"審査請求期限日", "2003/3/3"}});
        // A utility model lasts 10 years from filing.
        application(6, "U-1", "実用新案登録願", {{"出願日", "2010/4/1"}, {"権利存続期間満了日", "2030/4/1"}});
        // A registered patent with a right term and annuities, two of them wrong.
        application(7, "R-1", "特許願", {{"出願日", "2010/2/24"}, {"登録日", "2012/2/24"}, {"権利存続期間満了日", "2030/2/24"}});
        for (const char *due : {"2012/2/20", "2015/2/24", "2016/2/24", "2018/2/24", "2019/3/1"})
            TestDatabase::insert(Schema::annuities, {{"整理番号", "R-1"}, {"納付年分", "1"}, {"納付期限日", QString::fromUtf8(due)}});
        // Another office's law: not looked at.
        application(8, "F-1", "外国特許", {{"出願日", "2022/5/3"}, {"審査請求期限日", "2025/5/3"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "F-1"}, {"内容", "応答"}, {"期限日", "2024/3/10"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-1"}, {"内容", "審尋"}, {"期限日", "2024/3/10"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-1"}, {"内容", "補正指令"}, {"期限日", "2024/3/11"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "X-9"}, {"内容", "拒絶理由通知"}, {"期限日", "2024/12/29"}});
    }
    void cleanup() { m_db.reset(); }

    void findsEveryStoredDeadlineTheLawDisagreesWith()
    {
        const CliRun run = check({"--format", "json"});
        QCOMPARE(run.exitCode, 1);
        const QJsonArray rows = rowsOf(run);
        QStringList found;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            found << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(row.value("出願ID").isNull() ? QStringLiteral("null") : QString::number(row.value("出願ID").toInt()),
                              row.value("整理番号").toString(), row.value("項目").toString(),
                              row.value("登録値").toString(),
                              row.value("計算値").isNull() ? QStringLiteral("null") : row.value("計算値").toString());
            QVERIFY(!row.value("理由").toString().isEmpty());
        }
        QCOMPARE(found, (QStringList{
                            "1 P-1 審査請求期限日 2025-05-03 2025-05-07",
                            "1 P-1 期限日 2024-03-10 2024-03-11",
                            "3 D-1 審査請求期限日 2025-06-02 2023-01-10",
                            "4 D-2 審査請求期限日 2025-06-02 null",
                            "5 P-3 審査請求期限日 2003-03-03 2007-03-01",
                            "6 U-1 権利存続期間満了日 2030-04-01 2020-04-01",
                            "7 R-1 納付期限日 2018-02-24 2018-02-26",
                            "7 R-1 納付期限日 2019-03-01 2019-02-25",
                            "null X-9 期限日 2024-12-29 2025-01-06",
                        }));
        const auto reasonOf = [&rows](int at) { return rows.at(at).toObject().value("理由").toString(); };
        QCOMPARE(reasonOf(0), QStringLiteral("審査請求期限日（出願日から3年）の2025/5/3は憲法記念日で閉庁日のため、法定の期限日は翌開庁日の2025/5/7(水)です。"));
        QCOMPARE(reasonOf(2), QStringLiteral("審査請求期限日は原出願の出願日から3年です。"));
        QVERIFY(reasonOf(3).contains(QStringLiteral("優先日")));
        QVERIFY(reasonOf(5).contains(QStringLiteral("10年")));
        QCOMPARE(reasonOf(7), QStringLiteral("納付期限日は登録日（2012/2/24）の応当日（閉庁日なら翌開庁日）で、最も近いのは7年後の2019/2/25です。"));
        QVERIFY(reasonOf(8).contains(QStringLiteral("年末年始")));
    }

    void textEndsWithTheCount()
    {
        const CliRun run = check({});
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("出願ID\t整理番号\t項目\t登録値\t計算値\t理由"));
        QCOMPARE(lines.size(), 11);
        QVERIFY(lines.at(4).startsWith(QStringLiteral("4\tD-2\t審査請求期限日\t2025-06-02\t\t")));
        QCOMPARE(lines.last(), QStringLiteral("法定の期限と異なる期限が9件あります。"));
    }

    void aRegisterThatAgreesExitsZero()
    {
        m_db.reset();
        m_db = std::make_unique<TestDatabase>();
        application(2, "P-2", "特許願", {{"出願日", "2022/6/1"}, {"審査請求期限日", "2025/6/2"}});
        const CliRun run = check({"--format", "json"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(rowsOf(run).size(), 0);
        QCOMPARE(check({}).output, QByteArray("出願ID\t整理番号\t項目\t登録値\t計算値\t理由\n法定の期限と異なる期限はありません。\n"));
    }

    void usageAndFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("csv is no format of it") << QStringList{"--format", "csv"} << 2;
        QTest::newRow("format twice") << QStringList{"--format", "json", "--format", "text"} << 2;
        QTest::newRow("stray argument") << QStringList{"extra"} << 2;
        QTest::newRow("format without a value") << QStringList{"--format"} << 2;
    }
    void usageAndFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const CliRun run = check(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.output.isEmpty());
        QVERIFY(!run.errorOutput.isEmpty());
    }

    void anUnreadableRegisterFails()
    {
        Connection::close();
        const CliRun run = CliRun::call({"check", "--db", QStringLiteral("/nonexistent/register.db")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.isEmpty());
        QVERIFY(!run.errorOutput.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_CheckCommand.moc"
