#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/FilterHistory.h"
#include "records/JoinedQuery.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"
#include "search/SortKey.h"
#include "search/ValueList.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

namespace {

const QString kFirst = JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE ");
// A step in effect before the one under test.
const QString kEarlierCondition = QStringLiteral("四法 Like '%特許%'");
const QString kEarlierDescription = QStringLiteral("四法] * 特許");

enum class Kind { Contains, Exact, Dates, DatesExcludingDone };

ExtractionStep build(Kind kind, const QString &entry, const QString &value, const QString &to)
{
    switch (kind) {
    case Kind::Contains:
        return ExtractionStep::textStep(entry, value, ExtractionStep::Match::Contains);
    case Kind::Exact:
        return ExtractionStep::textStep(entry, value, ExtractionStep::Match::Exact);
    case Kind::Dates:
        return ExtractionStep::dateStep(entry, value, to, false);
    case Kind::DatesExcludingDone:
        return ExtractionStep::dateStep(entry, value, to, true);
    }
    return ExtractionStep::textStep(entry, value, ExtractionStep::Match::Contains);
}

QStringList ids(const RowSet *rows)
{
    QStringList list;
    for (int row = 0; rows && row < rows->count(); ++row)
        list.append(rows->valueAt(row, rows->columnIndex(QStringLiteral("出願ID"))).toString());
    list.sort();
    return list;
}

} // namespace

class TestExtractionStep : public QObject
{
    Q_OBJECT

private slots:
    // The statement and the condition text of a step, on all applications (level 0) and on
    // top of an earlier step.
    void statementAndConditionText_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value"); // the value box, or the from-box
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("onEarlierStep");
        QTest::addColumn<QString>("condition");   // what follows WHERE or AND
        QTest::addColumn<QString>("description"); // what follows [ or / [

        QTest::newRow("one word, no parentheses") << Kind::Contains << "特許出願人" << "山田" << "" << false
                                                   << "特許出願人 Like '%山田%'" << "特許出願人] * 山田";
        QTest::newRow("two words, OR in typed order") << Kind::Contains << "特許出願人" << "山田 鈴木" << "" << false
                                                      << "(特許出願人 Like '%山田%' OR 特許出願人 Like '%鈴木%')"
                                                      << "特許出願人] * 山田 or 鈴木";
        QTest::newRow("ASCII and ideographic spaces, several") << Kind::Contains << "特許出願人" << "　 山田　　鈴木  佐藤 　"
                                                               << "" << false
                                                               << "(特許出願人 Like '%山田%' OR 特許出願人 Like '%鈴木%' OR 特許出願人 Like '%佐藤%')"
                                                               << "特許出願人] * 山田 or 鈴木 or 佐藤";
        QTest::newRow("apostrophe doubled") << Kind::Contains << "発明の名称" << "O'Neil's" << "" << false
                                            << "発明の名称 Like '%O''Neil''s%'" << "発明の名称] * O'Neil's";
        QTest::newRow("pattern characters keep their meaning") << Kind::Contains << "発明の名称" << "50%_" << "" << false
                                                               << "発明の名称 Like '%50%_%'" << "発明の名称] * 50%_";
        QTest::newRow("exact") << Kind::Exact << "特許出願人" << "山田 O'Neil" << "" << false
                               << "(特許出願人 = '山田' OR 特許出願人 = 'O''Neil')" << "特許出願人] 山田 or O'Neil";
        QTest::newRow("整理番号 exact: the application's column") << Kind::Exact << "整理番号" << "P-1" << "" << false
                                                              << "ord.整理番号 = 'P-1'" << "ord.整理番号] P-1";
        QTest::newRow("整理番号 contains: the entry and * ") << Kind::Contains << "整理番号" << "P-1" << "" << false
                                                          << "ord.整理番号 Like '%P-1%'" << "整理番号] * P-1";
        QTest::newRow("請求項数 is the application's") << Kind::Exact << "請求項数" << "5" << "" << false
                                                     << "ord.請求項数 = '5'" << "ord.請求項数] 5";
        QTest::newRow("中間 entry exact: the column alone") << Kind::Exact << "中間：内容" << "拒絶理由通知" << "" << false
                                                        << "内容 = '拒絶理由通知'" << "内容] 拒絶理由通知";
        QTest::newRow("中間 entry contains: the entry as shown") << Kind::Contains << "中間：内容" << "拒絶" << "" << false
                                                             << "内容 Like '%拒絶%'" << "中間：内容] * 拒絶";
        QTest::newRow("年金 entry") << Kind::Contains << "年金：年金種別" << "特許" << "" << false
                                  << "年金種別 Like '%特許%'" << "年金：年金種別] * 特許";
        QTest::newRow("higher level") << Kind::Contains << "発明者" << "山田" << "" << true
                                      << "発明者 Like '%山田%'" << "発明者] * 山田";
        QTest::newRow("dates, written from the dates read") << Kind::Dates << "出願日" << "2001/04/01" << "平成14年3月31日"
                                                            << false << "出願日 Between #2001/4/1# AND #2002/3/31#"
                                                            << "出願日] 2001/04/01 ～ 平成14年3月31日";
        QTest::newRow("dates at a higher level") << Kind::Dates << "中間：期限日" << "2024/1/5" << "2024/4/5" << true
                                                 << "期限日 Between #2024/1/5# AND #2024/4/5#" << "中間：期限日] 2024/1/5 ～ 2024/4/5";
        QTest::newRow("dates, done examination requests left out")
            << Kind::DatesExcludingDone << "審査請求期限日" << "2024/1/5" << "2024/4/5" << false
            << "審査請求期限日 Between #2024/1/5# AND #2024/4/5# AND IsNull(審査請求日) = True "
            << "審査請求期限日] 2024/1/5 ～ 2024/4/5";
        QTest::newRow("dates, paid annuities left out (report's ASCII colon)")
            << Kind::DatesExcludingDone << "年金:納付期限日" << "2024/1/5" << "2024/4/5" << false
            << "納付期限日 Between #2024/1/5# AND #2024/4/5# AND IsNull(納付日) = True "
            << "年金:納付期限日] 2024/1/5 ～ 2024/4/5";
        QTest::newRow("dates, nothing to leave out on another column")
            << Kind::DatesExcludingDone << "出願日" << "2024/1/5" << "2024/4/5" << false
            << "出願日 Between #2024/1/5# AND #2024/4/5#" << "出願日] 2024/1/5 ～ 2024/4/5";
        QTest::newRow("dates, excluded done rows not asked") << Kind::Dates << "審査請求期限日" << "2024/1/5" << "2024/4/5"
                                                             << false << "審査請求期限日 Between #2024/1/5# AND #2024/4/5#"
                                                             << "審査請求期限日] 2024/1/5 ～ 2024/4/5";
    }
    void statementAndConditionText()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, to);
        QFETCH(bool, onEarlierStep);
        QFETCH(QString, condition);
        QFETCH(QString, description);

        const ExtractionStep step = build(kind, entry, value, to);
        QCOMPARE(step.problem(), ExtractionStep::Problem::None);
        QCOMPARE(step.condition(), condition);
        QCOMPARE(step.description(), description);

        FilterHistory history;
        QString statementBefore = kFirst;
        QString conditionBefore = QStringLiteral("[");
        if (onEarlierStep) {
            history.push(history.nextStatement(kEarlierCondition), history.nextCondition(kEarlierDescription));
            statementBefore = kFirst + kEarlierCondition + QStringLiteral(" AND ");
            conditionBefore = QStringLiteral("[") + kEarlierDescription + QStringLiteral(" / [");
        }
        QCOMPARE(history.nextStatement(step.condition()), statementBefore + condition);
        QCOMPARE(history.nextCondition(step.description()), conditionBefore + description);
    }

    void keptTexts()
    {
        QCOMPARE(ExtractionStep::textStep(QStringLiteral("特許出願人"), QStringLiteral(" 山田　鈴木"), ExtractionStep::Match::Contains).keptText(),
                 QStringLiteral(" 山田　鈴木"));
        QCOMPARE(ExtractionStep::dateStep(QStringLiteral("出願日"), QStringLiteral("2001/04/01"), QStringLiteral("2002/3/31"), false).keptText(),
                 QStringLiteral("2001/04/01 ～ 2002/3/31"));
    }

    void stepsThatAreNotMade_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("to");
        QTest::addColumn<ExtractionStep::Problem>("problem");
        QTest::newRow("no words") << Kind::Contains << "特許出願人" << "" << "" << ExtractionStep::Problem::NoWords;
        QTest::newRow("only spaces") << Kind::Exact << "特許出願人" << " 　　 " << "" << ExtractionStep::Problem::NoWords;
        QTest::newRow("typed field that names no column") << Kind::Contains << "特許出" << "山田" << ""
                                                          << ExtractionStep::Problem::UnknownField;
        QTest::newRow("typed text that would change the statement")
            << Kind::Exact << "出願ID = 1 OR 出願ID" << "2" << "" << ExtractionStep::Problem::UnknownField;
        QTest::newRow("from-box no date") << Kind::Dates << "出願日" << "2001/13/1" << "2002/3/31" << ExtractionStep::Problem::NotADate;
        QTest::newRow("to-box empty") << Kind::Dates << "出願日" << "2001/1/1" << "" << ExtractionStep::Problem::NotADate;
        QTest::newRow("date step on no column") << Kind::Dates << "期限日です" << "2001/1/1" << "2002/1/1"
                                                << ExtractionStep::Problem::UnknownField;
    }
    void stepsThatAreNotMade()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, to);
        QFETCH(ExtractionStep::Problem, problem);
        const ExtractionStep step = build(kind, entry, value, to);
        QCOMPARE(step.problem(), problem);
        QVERIFY(step.condition().isEmpty());
    }

    // What the statements find on a database: words literally, sub-table entries once per
    // application, pattern characters as patterns, done deadlines left out.
    void stepsFindWhatTheySay_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("apostrophe searched literally") << Kind::Contains << "特許出願人" << "O'Neil" << "" << QStringList{"2"};
        QTest::newRow("contains ignores ASCII case") << Kind::Contains << "特許出願人" << "o'neil" << "" << QStringList{"2"};
        QTest::newRow("exact is the whole value") << Kind::Exact << "特許出願人" << "山田" << "" << QStringList{};
        QTest::newRow("either word") << Kind::Contains << "特許出願人" << "山田　O'Neil" << "" << QStringList{"1", "2"};
        QTest::newRow("typed _ is any one character") << Kind::Contains << "特許出願人" << "山_工業" << "" << QStringList{"1"};
        QTest::newRow("any intermediate row matches, the application once")
            << Kind::Contains << "中間：内容" << "拒絶" << "" << QStringList{"1"};
        QTest::newRow("annuity rows") << Kind::Exact << "年金：納付年分" << "4" << "" << QStringList{"1", "3"};
        QTest::newRow("整理番号 of the application") << Kind::Exact << "整理番号" << "p-2" << "" << QStringList{"2"};
        QTest::newRow("exact number on a number column") << Kind::Exact << "出願ID" << "3" << "" << QStringList{"3"};
        QTest::newRow("dates, both ends included") << Kind::Dates << "出願日" << "2001/4/1" << "2002/3/31" << QStringList{"1", "2"};
        QTest::newRow("examination deadlines") << Kind::Dates << "審査請求期限日" << "2024/1/1" << "2024/12/31"
                                               << QStringList{"1", "2", "3"};
        QTest::newRow("examination deadlines, requested ones left out")
            << Kind::DatesExcludingDone << "審査請求期限日" << "2024/1/1" << "2024/12/31" << QStringList{"2", "3"};
        QTest::newRow("dates with their ends reversed") << Kind::Dates << "審査請求期限日" << "2024/12/31" << "2024/1/1"
                                                     << QStringList{"1", "2", "3"};
        // A date column searched as text, in the form the boxes show.
        QTest::newRow("date column contains a month") << Kind::Contains << "出願日" << "2002/03" << "" << QStringList{"2"};
        QTest::newRow("date column contains a year") << Kind::Contains << "出願日" << "2002/" << "" << QStringList{"2", "3"};
        QTest::newRow("date column exactly") << Kind::Exact << "出願日" << "2002/03/31" << "" << QStringList{"2"};
        QTest::newRow("date column: the stored form is not shown") << Kind::Exact << "出願日" << "2002-03-31" << ""
                                                                << QStringList{};
        QTest::newRow("annuities due, paid ones left out")
            << Kind::DatesExcludingDone << "年金：納付期限日" << "2024/1/1" << "2024/12/31" << QStringList{"3"};
    }
    void stepsFindWhatTheySay()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, to);
        QFETCH(QStringList, found);
        TestDatabase db;
        QVERIFY(db.isValid());
        fill();
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        const ExtractionStep step = build(kind, entry, value, to);
        QCOMPARE(step.problem(), ExtractionStep::Problem::None);
        QVERIFY2(selection.narrow(step.condition(), step.description(), &error), qPrintable(error));
        QCOMPARE(ids(selection.rows()), found);
    }

    // The value box: each value once, none empty, only those of the selection's applications,
    // in the column's order.
    void valueListOfTheSelection_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("narrowed"); // to the applications filed in 2001
        QTest::addColumn<QStringList>("values");
        QTest::newRow("applicants of all") << "特許出願人" << false << QStringList{"O'Neil商事", "山田工業", "鈴木電機"};
        QTest::newRow("applicants of the selection") << "特許出願人" << true << QStringList{"山田工業"};
        QTest::newRow("docket numbers of the applications") << "整理番号" << false << QStringList{"P-1", "P-2", "P-3"};
        QTest::newRow("numbers in their order") << "出願ID" << false << QStringList{"1", "2", "3", "4", "10"};
        QTest::newRow("contents of all, repeated rows once") << "中間：内容" << false
                                                            << QStringList{"応答済み", "拒絶理由通知", "補正書提出"};
        QTest::newRow("contents of the selection") << "中間：内容" << true << QStringList{"応答済み", "拒絶理由通知"};
        QTest::newRow("annuity years, also from the report's colon") << "年金:納付年分" << false << QStringList{"4", "5"};
        QTest::newRow("dates in their shown form") << "出願日" << false << QStringList{"2001/04/01", "2002/03/31", "2002/04/01"};
        QTest::newRow("typed text naming no column") << "特許出" << false << QStringList{};
    }
    void valueListOfTheSelection()
    {
        QFETCH(QString, entry);
        QFETCH(bool, narrowed);
        QFETCH(QStringList, values);
        TestDatabase db;
        QVERIFY(db.isValid());
        fill();
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        if (narrowed) {
            const ExtractionStep step =
                ExtractionStep::dateStep(QStringLiteral("出願日"), QStringLiteral("2001/1/1"), QStringLiteral("2001/12/31"), false);
            QVERIFY2(selection.narrow(step.condition(), step.description(), &error), qPrintable(error));
        }
        const std::optional<QStringList> listed = ValueList::values(Connection::name, selection.history(), entry, &error);
        QVERIFY2(listed, qPrintable(error));
        QCOMPARE(*listed, values);
    }

    void sortKey_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("key");
        QTest::newRow("ascending") << "出願日" << false << "出願日 Asc";
        QTest::newRow("descending") << "整理番号" << true << "整理番号 Desc";
        QTest::newRow("prefix removed") << "年金：納付期限日" << true << "納付期限日 Desc";
        QTest::newRow("report's ASCII colon") << "年金:納付期限日" << false << "納付期限日 Asc";
    }
    void sortKey()
    {
        QFETCH(QString, entry);
        QFETCH(bool, descending);
        QFETCH(QString, key);
        QCOMPARE(SortKey::of(entry, descending), key);
    }

    void sortInPlaceOrRefuse()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        fill();
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        const ExtractionStep step =
            ExtractionStep::textStep(QStringLiteral("整理番号"), QStringLiteral("P"), ExtractionStep::Match::Contains);
        QVERIFY2(selection.narrow(step.condition(), step.description(), &error), qPrintable(error));
        RowSet &rows = *selection.rows();
        const auto order = [&rows] {
            QStringList list;
            for (int row = 0; row < rows.count(); ++row)
                list.append(rows.valueAt(row, rows.columnIndex(QStringLiteral("出願ID"))).toString());
            return list;
        };
        QVERIFY(SortKey::apply(rows, QStringLiteral("出願日"), true));
        QCOMPARE(order(), (QStringList{"3", "2", "1"}));
        QVERIFY(SortKey::apply(rows, QStringLiteral("出願日"), false));
        QCOMPARE(order(), (QStringList{"1", "2", "3"}));
        // The selection carries the columns of 出願管理 only: neither a sub-table column nor a
        // typed text changes the order.
        QVERIFY(SortKey::apply(rows, QStringLiteral("出願ID"), true));
        for (const QString &entry : {QStringLiteral("中間：内容"), QStringLiteral("年金：納付期限日"), QStringLiteral("出願日 Asc"),
                                     QStringLiteral("")}) {
            QVERIFY2(!SortKey::carries(rows, entry), qPrintable(entry));
            QVERIFY(!SortKey::apply(rows, entry, false));
            QCOMPARE(order(), (QStringList{"3", "2", "1"}));
        }
    }

    // A step opened again by stepping back or forward is in the order of its applications'
    // keys, on either engine, also after the first application was stored again (which a
    // server keeps after the others); a new step is in number order.
    void reopenedStepsAreInTheOrderOfTheKey_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("conditions on the applications") << QStringLiteral("出願ID <> 2");
        QTest::newRow("conditions on the joined tables") << QStringLiteral("(内容 Is Null OR 内容 <> '孤立')");
    }
    void reopenedStepsAreInTheOrderOfTheKey()
    {
        QFETCH(QString, condition);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 5}, {"整理番号", "P-5"}});
        fill();
        QSqlQuery change(Connection::database());
        QVERIFY2(change.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = '再登録' WHERE 出願ID = 5")), qPrintable(change.lastError().text()));
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        const auto order = [&selection] {
            QStringList list;
            const RowSet *rows = selection.rows();
            for (int row = 0; row < rows->count(); ++row)
                list.append(rows->valueAt(row, rows->columnIndex(QStringLiteral("出願ID"))).toString());
            return list;
        };
        QVERIFY2(selection.narrow(condition, condition, &error), qPrintable(error));
        const QStringList inKeyOrder = condition.startsWith(u'出') ? QStringList{"5", "1", "3", "4", "10"}
                                                                  : QStringList{"5", "1", "2", "3", "4", "10"};
        QStringList inNumberOrder = inKeyOrder;
        std::sort(inNumberOrder.begin(), inNumberOrder.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(order(), inNumberOrder);
        QVERIFY2(selection.narrow(QStringLiteral("出願ID <> 4"), QStringLiteral("4以外"), &error), qPrintable(error));
        QVERIFY2(selection.stepBack(&error), qPrintable(error));
        QCOMPARE(order(), inKeyOrder);
        QVERIFY2(selection.stepForward(&error), qPrintable(error));
        QStringList withoutFour = inKeyOrder;
        withoutFour.removeAll(QStringLiteral("4"));
        QCOMPARE(order(), withoutFour);
    }

private:
    static void fill()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P-1"}, {"特許出願人", "山田工業"},
                                                    {"出願日", "2001/4/1"}, {"審査請求期限日", "2024/4/1"}, {"審査請求日", "2023/1/1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "P-2"}, {"特許出願人", "O'Neil商事"},
                                                    {"出願日", "2002/3/31"}, {"審査請求期限日", "2024/1/1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "P-3"}, {"特許出願人", "鈴木電機"},
                                                    {"出願日", "2002/4/1"}, {"審査請求期限日", "2024/12/31"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"特許出願人", ""}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 10}, {"整理番号", ""}});
        for (const char *content : {"拒絶理由通知", "拒絶理由通知", "応答済み"})
            TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-1"}, {"内容", content}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-2"}, {"内容", "補正書提出"}});
        // A row whose application is gone offers nothing.
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "X-9"}, {"内容", "孤立"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "P-1"}, {"納付年分", "4"}, {"納付期限日", "2024/5/1"}, {"納付日", "2024/4/1"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "P-1"}, {"納付年分", "5"}, {"納付期限日", "2025/5/1"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "P-3"}, {"納付年分", "4"}, {"納付期限日", "2024/6/1"}});
    }
};

QTEST_MAIN(TestExtractionStep)
#include "tst_ExtractionStep.moc"
