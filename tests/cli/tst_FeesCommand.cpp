#include "CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// harvelon-cli fees: the fees of a payment as JSON and text, and what it refuses with which status.
class TestFeesCommand : public QObject
{
    Q_OBJECT

private slots:
    void json_data();
    void json();
    void text();
    void refusals_data();
    void refusals();
};

void TestFeesCommand::json_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("years"); // year:amount[:through] …
    QTest::addColumn<int>("total");

    QTest::newRow("patent 2 claims, years 1-3") << QStringList{"特許", "--claims", "2", "--years", "1-3", "--on", "2022/4/1"}
                                                << "1:4900 2:4900 3:4900" << 14700;
    QTest::newRow("the day before the revision") << QStringList{"特許", "--claims", "2", "--years", "4", "--on", "2022-03-31"}
                                                 << "4:7400" << 7400;
    QTest::newRow("one third, rounded down to 10 yen")
        << QStringList{"特許", "--claims", "2", "--years", "1-3", "--on", "令和3年6月1日", "--reduction", "1/3"}
        << "1:830 2:830 3:830" << 2490;
    QTest::newRow("utility model") << QStringList{"実用新案", "--claims", "1", "--years", "10", "--on", "2025/1/6"} << "10:19000"
                                   << 19000;
    QTest::newRow("design without claims") << QStringList{"意匠", "--years", "3-4", "--on", "2025/1/6"} << "3:8500 4:16900"
                                           << 25400;
    QTest::newRow("trademark registration") << QStringList{"商標", "--classes", "2", "--years", "1-10", "--on", "2025/1/6"}
                                            << "1:65800:10" << 65800;
    QTest::newRow("trademark renewal half")
        << QStringList{"商標", "--classes", "1", "--years", "6-10", "--renewal", "--on", "2021/1/6"} << "6:22600:10" << 22600;
}

void TestFeesCommand::json()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, years);
    QFETCH(int, total);

    const CliRun run = CliRun::call(QStringList{"fees"} + arguments + QStringList{"--format", "json"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.output, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QStringList got;
    for (const QJsonValue &year : json.value("years").toArray()) {
        const QJsonObject y = year.toObject();
        QString entry = QStringLiteral("%1:%2").arg(y.value("year").toInt()).arg(y.value("amount").toInteger());
        if (y.contains("through"))
            entry += QStringLiteral(":%1").arg(y.value("through").toInt());
        got.append(entry);
    }
    QCOMPARE(got.join(u' '), years);
    QCOMPARE(json.value("total").toInteger(), qint64(total));
}

void TestFeesCommand::text()
{
    const CliRun run = CliRun::call({"fees", "商標", "--classes", "1", "--years", "1-20", "--on", "2023/5/1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
    QCOMPARE(QString::fromUtf8(run.output), QStringLiteral("第1〜10年分\t32,900円\n第11〜20年分\t43,600円\n合計\t76,500円\n"));
}

void TestFeesCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("before any known schedule") << QStringList{"特許", "--claims", "1", "--years", "4", "--on", "2016/3/31"} << 1
                                               << "2016-03-31の特許の料金表は分かりません";
    QTest::newRow("no such day") << QStringList{"特許", "--claims", "1", "--years", "4", "--on", "2026/2/30"} << 1
                                 << "「2026/2/30」は日付ではありません";
    QTest::newRow("not a date at all") << QStringList{"特許", "--claims", "1", "--years", "4", "--on", "soon"} << 1
                                       << "「soon」は日付ではありません";
    QTest::newRow("unknown law") << QStringList{"特許権", "--claims", "1", "--years", "4"} << 2 << "unknown LAW";
    QTest::newRow("no law") << QStringList{} << 2 << "no LAW";
    QTest::newRow("classes of a patent") << QStringList{"特許", "--classes", "1", "--years", "4"} << 2 << "counts --claims";
    QTest::newRow("claims of a trademark") << QStringList{"商標", "--claims", "1", "--years", "1-10"} << 2 << "counts --classes";
    QTest::newRow("no claims") << QStringList{"特許", "--years", "4"} << 2 << "no --claims";
    QTest::newRow("no years") << QStringList{"特許", "--claims", "1"} << 2 << "no --years";
    QTest::newRow("years not a range") << QStringList{"特許", "--claims", "1", "--years", "4-"} << 2 << "--years is A or A-B";
    QTest::newRow("a year beyond the fees") << QStringList{"実用新案", "--claims", "1", "--years", "11"} << 2 << "第11年分はありません";
    QTest::newRow("a trademark's odd years") << QStringList{"商標", "--classes", "1", "--years", "2-6"} << 2 << "5-year halves";
    QTest::newRow("a patent renewed") << QStringList{"特許", "--claims", "1", "--years", "4", "--renewal"} << 2
                                      << "only a trademark";
    QTest::newRow("another reduction") << QStringList{"特許", "--claims", "1", "--years", "4", "--reduction", "1/4"} << 2
                                       << "--reduction is 1/2 or 1/3";
    QTest::newRow("csv is no format here") << QStringList{"特許", "--claims", "1", "--years", "4", "--format", "csv"} << 2
                                           << "--format is text or json";
}

void TestFeesCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);

    const CliRun run = CliRun::call(QStringList{"fees"} + arguments);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.errorOutput.contains(says), qPrintable(run.errorOutput));
    QVERIFY(run.output.isEmpty());
}

QTEST_GUILESS_MAIN(TestFeesCommand)
#include "tst_FeesCommand.moc"
