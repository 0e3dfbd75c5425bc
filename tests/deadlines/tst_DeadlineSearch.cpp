#include "DeadlineFixture.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "deadlines/DeadlineListReader.h"
#include "deadlines/DeadlineSearch.h"
#include "records/FilterHistory.h"
#include "records/JoinedQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

Q_DECLARE_METATYPE(DeadlineSearch::Show)

namespace {

// The rows of a list as "整理番号 deadline", in the order shown.
QStringList listed(const DeadlineSearch &search, DeadlineKind kind)
{
    QStringList rows;
    const RowSet *list = search.list(kind);
    if (!list)
        return rows;
    const int docket = list->columnIndex(QStringLiteral("整理番号"));
    const int date = list->columnIndex(DeadlineKindInfo::of(kind).dateColumn);
    for (int r = 0; r < list->count(); ++r)
        rows.append(list->valueAt(r, docket).toString() + u' ' + list->valueAt(r, date).toString());
    return rows;
}

// Every value of every row of a list and its columns, as held.
QList<QVariantList> heldRows(const RowSet &list)
{
    QList<QVariantList> rows{QVariantList(list.columns().cbegin(), list.columns().cend())};
    for (int r = 0; r < list.count(); ++r) {
        QVariantList row;
        for (int c = 0; c < list.columns().size(); ++c)
            row.append(list.valueAt(r, c));
        rows.append(row);
    }
    return rows;
}

// The same of a list read row by row.
QList<QVariantList> readRows(DeadlineListReader &reader)
{
    QList<QVariantList> rows{QVariantList(reader.columns().cbegin(), reader.columns().cend())};
    while (reader.next())
        rows.append(QVariantList(reader.values().cbegin(), reader.values().cend()));
    return rows;
}

QList<int> allCounts(const DeadlineSearch &search)
{
    QList<int> numbers;
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        const DeadlineSearch::Counts c = search.counts(kind);
        numbers << c.all << c.done << c.open;
    }
    return numbers;
}

// The narrowing step 特許出願人 *山田 on top of all applications.
FilterHistory narrowedToYamada()
{
    FilterHistory history;
    history.push(history.nextStatement(QStringLiteral("特許出願人 Like '%山田%'")),
                 history.nextCondition(QStringLiteral("特許出願人] *山田")));
    return history;
}

} // namespace

class TestDeadlineSearch : public QObject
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

    void searches_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("earlierCount"); // a search before this one; empty: none
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<DeadlineSearch::Show>("show");
        QTest::addColumn<QList<int>>("counts"); // all, done, open of each kind
        QTest::addColumn<QStringList>("examination");
        QTest::addColumn<QStringList>("intermediate");
        QTest::addColumn<QStringList>("annuity");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");

        const QDate jan5(2024, 1, 5);
        const QString label = QStringLiteral("2024/1/5(金)　～　2024/4/5(金)");
        const QString description = QStringLiteral("[期限一覧] 2024/01/05 ～ 2024/04/05");
        const QList<int> counts = {2, 1, 1, 4, 2, 2, 2, 1, 1};
        const QStringList examination = {"A-1 2024-01-05", "A-2 2024-04-05"};
        // 補正指令 of A-1 is stored twice and listed once.
        const QStringList intermediate = {"A-1 2024-02-01", "B-1 2024-02-15", "A-3 2024-03-10", "A-1 2024-04-05"};
        const QStringList annuity = {"A-1 2024-03-01", "A-3 2024-04-05"};
        const auto all = DeadlineSearch::Show::All;

        QTest::newRow("both ends included, each application once")
            << jan5 << "" << "3" << false << all << counts << examination << intermediate << annuity << label << description;
        QTest::newRow("narrowing leaves out the other applicant")
            << jan5 << "" << "3" << true << all << QList<int>{2, 1, 1, 3, 1, 2, 2, 1, 1} << examination
            << QStringList{"A-1 2024-02-01", "A-3 2024-03-10", "A-1 2024-04-05"} << annuity << label
            << "[特許出願人] *山田 / [期限一覧] 2024/01/05 ～ 2024/04/05";
        QTest::newRow("open ones shown, counts kept")
            << jan5 << "" << "3" << false << DeadlineSearch::Show::Open << counts << QStringList{"A-1 2024-01-05"}
            << QStringList{"A-3 2024-03-10", "A-1 2024-04-05"} << QStringList{"A-3 2024-04-05"} << label << description;
        QTest::newRow("done ones shown, counts kept")
            << jan5 << "" << "3" << false << DeadlineSearch::Show::Done << counts << QStringList{"A-2 2024-04-05"}
            << QStringList{"A-1 2024-02-01", "B-1 2024-02-15"} << QStringList{"A-1 2024-03-01"} << label << description;
        QTest::newRow("empty count repeats the earlier period")
            << QDate(2024, 6, 1) << "3" << "" << false << all << counts << examination << intermediate << annuity << label
            << description;
        QTest::newRow("negative count searches back, earlier end first")
            << QDate(2024, 4, 5) << "" << "-3" << false << all << counts << examination << intermediate << annuity << label
            << description;
        QTest::newRow("empty count in a fresh window finds nothing")
            << jan5 << "" << "" << false << all << QList<int>(9, 0) << QStringList() << QStringList() << QStringList()
            << "" << "[期限一覧] 1899/12/30 ～ 1899/12/30";
    }

    void searches()
    {
        QFETCH(QDate, today);
        QFETCH(QString, earlierCount);
        QFETCH(QString, count);
        QFETCH(bool, narrowed);
        QFETCH(DeadlineSearch::Show, show);
        QFETCH(QList<int>, counts);

        const FilterHistory history = narrowed ? narrowedToYamada() : FilterHistory();
        DeadlineSearch search(Connection::name);
        QString error;
        if (!earlierCount.isEmpty()) {
            QVERIFY(search.setPeriodFromCount(earlierCount, QStringLiteral("月"), QDate(2024, 1, 5), &error));
            QVERIFY2(search.run(history.level(), history.statement(), &error), qPrintable(error));
        }
        QVERIFY(search.setPeriodFromCount(count, QStringLiteral("月"), today, &error));
        QVERIFY2(search.run(history.level(), history.statement(), &error), qPrintable(error));
        QVERIFY(search.searched());
        for (DeadlineKind kind : DeadlineKindInfo::all())
            QVERIFY(search.show(kind, show, &error));

        QCOMPARE(allCounts(search), counts);
        for (DeadlineKind kind : DeadlineKindInfo::all()) {
            const DeadlineSearch::Counts c = search.counts(kind);
            QCOMPARE(c.all, c.done + c.open);
            QVERIFY(c.filled);
            QCOMPARE(search.shown(kind), show);
        }
        QTEST(listed(search, DeadlineKind::Examination), "examination");
        QTEST(listed(search, DeadlineKind::Intermediate), "intermediate");
        QTEST(listed(search, DeadlineKind::Annuity), "annuity");
        QTEST(search.periodLabel(), "label");
        QTEST(search.description(history.level(), history.condition()), "description");
    }

    void everyDeadlineIsOneRowAndTheCountsAreTheRows_data()
    {
        QTest::addColumn<DeadlineKind>("kind");
        QTest::addColumn<QStringList>("rows");
        // Two applications sharing a docket, two with an empty one and two without one, each
        // pair with the same dates, applicant and title: every application's examination
        // deadline is its own row. An entry of the shared docket is listed once, although the
        // join repeats it for both applications; the fixture's two identical 補正指令 of A-1 stay one.
        QTest::newRow("examination") << DeadlineKind::Examination
                                     << QStringList{"A-1 2024-01-05", "S-1 2024-02-01", "S-1 2024-02-01", " 2024-02-02",
                                                    " 2024-02-02", " 2024-02-03", " 2024-02-03", "A-2 2024-04-05"};
        QTest::newRow("intermediate") << DeadlineKind::Intermediate
                                      << QStringList{"A-1 2024-02-01", "B-1 2024-02-15", "S-1 2024-03-01", "A-3 2024-03-10",
                                                     "A-1 2024-04-05"};
        QTest::newRow("annuity") << DeadlineKind::Annuity << QStringList{"A-1 2024-03-01", "S-1 2024-03-20", "A-3 2024-04-05"};
    }
    void everyDeadlineIsOneRowAndTheCountsAreTheRows()
    {
        QFETCH(DeadlineKind, kind);
        QFETCH(QStringList, rows);
        const QVariant none;
        int id = 10;
        for (const QVariant &docket : {QVariant(QStringLiteral("S-1")), QVariant(QStringLiteral("")), none}) {
            const QString due = docket.isNull() ? QStringLiteral("2024/2/3")
                                                : docket.toString().isEmpty() ? QStringLiteral("2024/2/2") : QStringLiteral("2024/2/1");
            for (int twin = 0; twin < 2; ++twin) {
                QVariantMap application = DeadlineFixture::application(id++, QString(), QStringLiteral("大和化学株式会社"), due, none);
                application.insert(QStringLiteral("整理番号"), docket);
                application.insert(QStringLiteral("発明の名称"), QStringLiteral("同じ名称"));
                TestDatabase::insert(Schema::applications, application);
            }
        }
        TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("S-1", "審尋", "2024/3/1", QVariant()));
        TestDatabase::insert(Schema::annuities, DeadlineFixture::annuity("S-1", "4", "2024/3/20", QVariant()));

        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        QVERIFY2(search.run(0, QString(), &error), qPrintable(error));
        QCOMPARE(listed(search, kind), rows);
        const DeadlineSearch::Counts counts = search.counts(kind);
        const QList<std::pair<DeadlineSearch::Show, int>> shown = {
            {DeadlineSearch::Show::All, counts.all}, {DeadlineSearch::Show::Done, counts.done}, {DeadlineSearch::Show::Open, counts.open}};
        for (const auto &[choice, number] : shown) {
            QVERIFY(search.show(kind, choice, &error));
            QCOMPARE(search.list(kind)->count(), number);
        }
        QCOMPARE(counts.all, rows.size());
    }

    // Two applications whose docket numbers are the two spellings, each with the same entry:
    // where the spellings are one docket, the join gives each application both entries, which
    // are then one deadline; where they are two dockets, each entry is its own deadline.
    void entriesOfDocketsAlikeOnlyInAsciiCaseAreOne_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("ASCII letters") << "abc-1" << "ABC-1" << QStringList{"abc-1 2024-06-10"};
        QTest::newRow("full-width letters") << "ａｂｃ-1" << "ＡＢＣ-1" << QStringList{"ａｂｃ-1 2024-06-10", "ＡＢＣ-1 2024-06-10"};
        QTest::newRow("accented letters") << "äbc-1" << "ÄBC-1" << QStringList{"äbc-1 2024-06-10", "ÄBC-1 2024-06-10"};
    }
    void entriesOfDocketsAlikeOnlyInAsciiCaseAreOne()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, rows);
        int id = 50;
        for (const QString &docket : {first, second}) {
            TestDatabase::insert(Schema::applications, DeadlineFixture::application(id++, docket, QStringLiteral("山田"), QVariant(), QVariant()));
            TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate(docket, "審尋", "2024/6/10", QVariant()));
        }

        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 6, 10), QDate(2024, 6, 10));
        QVERIFY2(search.run(0, QString(), &error), qPrintable(error));
        QCOMPARE(listed(search, DeadlineKind::Intermediate), rows);
        QCOMPARE(search.counts(DeadlineKind::Intermediate).all, rows.size());
    }

    // Deadlines of one date are in the order of their applications and then of their entries'
    // keys, on either engine, even after the first entry was changed (which a server stores
    // after the others).
    void tiesAreInTheOrderOfApplicationAndEntry()
    {
        const QVariant none;
        for (const char *content : {"三", "一", "二"})
            TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("A-3", content, "2024/3/15", none));
        TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("A-1", "四", "2024/3/15", none));
        for (const char *years : {"7", "5", "6"})
            TestDatabase::insert(Schema::annuities, DeadlineFixture::annuity("A-3", years, "2024/3/15", none));
        TestDatabase::insert(Schema::annuities, DeadlineFixture::annuity("A-1", "4", "2024/3/15", none));
        QSqlQuery change(Connection::database());
        QVERIFY2(change.exec(QStringLiteral("UPDATE 中間処理管理 SET 発生日 = '2023-11-01' WHERE 内容 = '三'")),
                 qPrintable(change.lastError().text()));
        QVERIFY2(change.exec(QStringLiteral("UPDATE 年金管理 SET 年金種別 = '実用' WHERE 納付年分 = '7'")),
                 qPrintable(change.lastError().text()));

        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 3, 15), QDate(2024, 3, 15));
        QVERIFY2(search.run(0, QString(), &error), qPrintable(error));
        const auto column = [&](DeadlineKind kind, const QString &name) {
            QStringList values;
            const RowSet *list = search.list(kind);
            for (int r = 0; r < list->count(); ++r)
                values.append(list->valueAt(r, 0).toString() + u' ' + list->valueAt(r, list->columnIndex(name)).toString());
            return values;
        };
        QCOMPARE(column(DeadlineKind::Intermediate, QStringLiteral("内容")), (QStringList{"A-1 四", "A-3 三", "A-3 一", "A-3 二"}));
        QCOMPARE(column(DeadlineKind::Annuity, QStringLiteral("納付年分")), (QStringList{"A-1 4", "A-3 7", "A-3 5", "A-3 6"}));
    }

    // A list read row by row, in the engine's order of deadline, application and entry, is
    // the list held and sorted: every value, with ties, shared dockets and identical entries,
    // of each kind and each choice of done or open.
    void rowByRowReadingIsTheHeldList()
    {
        const QVariant none;
        for (const char *content : {"三", "一", "二"})
            TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("A-3", content, "2024/3/15", none));
        TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("A-1", "四", "2024/3/15", "2024/3/1"));
        for (const char *years : {"7", "5", "6"})
            TestDatabase::insert(Schema::annuities, DeadlineFixture::annuity("A-3", years, "2024/3/15", none));
        for (int twin = 0; twin < 2; ++twin)
            TestDatabase::insert(Schema::applications, DeadlineFixture::application(20 + twin, QStringLiteral("S-1"), QStringLiteral("大和化学株式会社"),
                                                                                    QStringLiteral("2024/1/5"), none));
        TestDatabase::insert(Schema::intermediate, DeadlineFixture::intermediate("S-1", "審尋", "2024/3/15", none));
        QSqlQuery change(Connection::database());
        QVERIFY2(change.exec(QStringLiteral("UPDATE 中間処理管理 SET 発生日 = '2023-11-01' WHERE 内容 = '三'")),
                 qPrintable(change.lastError().text()));

        for (DeadlineSearch::Show choice : {DeadlineSearch::Show::All, DeadlineSearch::Show::Done, DeadlineSearch::Show::Open}) {
            DeadlineSearch held(Connection::name);
            DeadlineSearch byRow(Connection::name);
            QString error;
            for (DeadlineSearch *search : {&held, &byRow}) {
                search->setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
                for (DeadlineKind kind : DeadlineKindInfo::all())
                    QVERIFY(search->show(kind, choice, &error));
            }
            QVERIFY2(held.run(0, QString(), &error), qPrintable(error));
            const std::vector<DeadlineKind> kinds(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
            QVERIFY2(byRow.prepare(0, QString(), kinds, &error), qPrintable(error));
            for (DeadlineKind kind : kinds) {
                QCOMPARE(byRow.datesInFixedForm(kind, &error), std::optional<bool>(true));
                const std::unique_ptr<DeadlineListReader> reader = byRow.listReader(kind, &error);
                QVERIFY2(reader, qPrintable(error));
                const QList<QVariantList> rows = readRows(*reader);
                QVERIFY2(reader->failure().isEmpty(), qPrintable(reader->failure()));
                QCOMPARE(rows, heldRows(*held.list(kind)));
                QVERIFY(rows.size() > 1);
                // A list of a part of the deadlines is counted before it is read.
                if (choice != DeadlineSearch::Show::All)
                    QCOMPARE(byRow.counts(kind).all, held.counts(kind).all);
            }
        }
    }

    // Only a deadline in the fixed form of dates lets the engine order the list as the sort of
    // the list held does; one in any other form that the period takes in holds the list. A
    // server's deadline columns are dates, whose form is always fixed.
    void datesInFixedForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("a date") << "2024-02-20" << true;
        QTest::newRow("no padding") << "2024-02-5" << false;
        QTest::newRow("a full-width digit") << "2024-02-１0" << false;
        QTest::newRow("a letter") << "2024-02-2x" << false;
        QTest::newRow("outside the period") << "2025-1-1" << true;
    }
    void datesInFixedForm()
    {
        if (TestDatabase::onServer())
            QSKIP("a server keeps no deadline that is not a date");
        QFETCH(QString, stored);
        QFETCH(bool, fixed);
        QSqlQuery change(Connection::database());
        change.prepare(QStringLiteral("UPDATE 中間処理管理 SET 期限日 = ? WHERE 整理番号 = 'B-1'"));
        change.addBindValue(stored);
        QVERIFY2(change.exec(), qPrintable(change.lastError().text()));
        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        QVERIFY2(search.prepare(0, QString(), {DeadlineKind::Intermediate}, &error), qPrintable(error));
        QCOMPARE(search.datesInFixedForm(DeadlineKind::Intermediate, &error), std::optional<bool>(fixed));
        QCOMPARE(search.datesInFixedForm(DeadlineKind::Annuity, &error), std::optional<bool>(true));
    }

    void countsOverAReportStepAreTheRowsListed_data()
    {
        QTest::addColumn<bool>("annuityReport"); // the annuity report's step adds three columns
        QTest::newRow("examination report step") << false;
        QTest::newRow("annuity report step") << true;
    }
    void countsOverAReportStepAreTheRowsListed()
    {
        QFETCH(bool, annuityReport);
        FilterHistory history;
        history.push(history.nextStatement(QStringLiteral("特許出願人 Like '%山田%'"), annuityReport),
                     history.nextCondition(QStringLiteral("特許出願人] *山田")));
        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        QVERIFY2(search.run(history.level(), history.statement(), &error), qPrintable(error));
        // The applications of 山田 only: A-1 and A-2 (examination), A-1 and A-3 (the rest).
        QCOMPARE(allCounts(search), (QList<int>{2, 1, 1, 3, 1, 2, 2, 1, 1}));
        for (DeadlineKind kind : DeadlineKindInfo::all())
            QCOMPARE(search.list(kind)->count(), search.counts(kind).all);
    }

    void monthEndPeriod()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.setPeriodFromCount(QStringLiteral("1"), QStringLiteral("月"), QDate(2024, 1, 31), &error));
        QCOMPARE(search.start(), QDate(2024, 1, 31));
        QCOMPARE(search.end(), QDate(2024, 2, 29));
        QCOMPARE(search.periodLabel(), QStringLiteral("2024/1/31(水)　～　2024/2/29(木)"));
    }

    void noPeriodChangesNothing_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("unit");
        QTest::newRow("fraction") << "1.5" << "月";
        QTest::newRow("word") << "三" << "月";
        QTest::newRow("number and unit in one") << "3月" << "月";
        QTest::newRow("unit none of the four") << "3" << "か月";
        QTest::newRow("empty unit") << "3" << "";
        QTest::newRow("beyond the calendar") << "9000" << "年";
    }
    void noPeriodChangesNothing()
    {
        QFETCH(QString, count);
        QFETCH(QString, unit);
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), QDate(2024, 1, 5), &error));
        QVERIFY(search.run(0, QString(), &error));
        const QList<int> counts = allCounts(search);

        error.clear();
        QVERIFY(!search.setPeriodFromCount(count, unit, QDate(2024, 6, 1), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(search.start(), QDate(2024, 1, 5));
        QCOMPARE(search.end(), QDate(2024, 4, 5));
        QCOMPARE(search.periodLabel(), QStringLiteral("2024/1/5(金)　～　2024/4/5(金)"));
        QCOMPARE(allCounts(search), counts);
        QVERIFY(search.searched());
        QCOMPARE(DeadlineSearch::failureMessage(), QStringLiteral("形式（日付 or 文字列）が間違っているようです。"));
    }

    void pickedPeriod()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(!search.setPickedPeriod(QStringLiteral("2024/2/30"), QStringLiteral("2024/4/5"), &error));
        QVERIFY(error.contains(QStringLiteral("2024/2/30")));
        QCOMPARE(search.start(), QDate(1899, 12, 30));
        QVERIFY(search.periodLabel().isEmpty());
        // Picked the wrong way round, the period still covers the dates between.
        QVERIFY(search.setPickedPeriod(QStringLiteral("令和6年4月5日"), QStringLiteral("2024/01/05"), &error));
        QVERIFY(search.run(0, QString(), &error));
        QCOMPARE(search.periodLabel(), QStringLiteral("2024/1/5(金)　～　2024/4/5(金)"));
        QCOMPARE(allCounts(search), (QList<int>{2, 1, 1, 4, 2, 2, 2, 1, 1}));
    }

    void listsCarryTheColumnsOfTheListQueries()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), QDate(2024, 1, 5), &error));
        QVERIFY(search.run(0, QString(), &error));
        QCOMPARE(search.list(DeadlineKind::Examination)->columns(),
                 (QStringList{"整理番号", "出願日", "審査請求期限日", "審査請求日", "特許出願人", "発明の名称"}));
        QCOMPARE(search.list(DeadlineKind::Intermediate)->columns(),
                 (QStringList{"整理番号", "内容", "期限日", "処理日", "特許出願人", "発明の名称", "客先包袋番号"}));
        QCOMPARE(search.list(DeadlineKind::Annuity)->columns(),
                 (QStringList{"整理番号", "納付年分", "納付日", "納付期限日", "特許出願人", "発明の名称"}));
        // The list query is the tail of the joined query behind the kind's list.
        QCOMPARE(search.listQuery(DeadlineKind::Intermediate),
                 QStringLiteral("select ord.整理番号, 内容, 期限日, 処理日, 特許出願人, 発明の名称, 客先包袋番号")
                     + JoinedQuery::fromClause() + QStringLiteral(" WHERE 期限日 Between #2024/1/5# AND #2024/4/5#"));
        // Nothing written into a list reaches the database.
        RowSet *list = search.list(DeadlineKind::Examination);
        list->setValue(QStringLiteral("特許出願人"), QStringLiteral("変更"));
        QVERIFY(!list->update(&error));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select count(*) from 出願管理 where 特許出願人 = '変更'")).toInt(), 0);
    }

    void choiceBeforeAnySearchOnlyRemembersIt()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.show(DeadlineKind::Intermediate, DeadlineSearch::Show::Open, &error));
        QVERIFY(!search.list(DeadlineKind::Intermediate));
        QVERIFY(!search.searched());
        QVERIFY(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), QDate(2024, 1, 5), &error));
        QVERIFY(search.run(0, QString(), &error));
        QCOMPARE(listed(search, DeadlineKind::Intermediate), (QStringList{"A-3 2024-03-10", "A-1 2024-04-05"}));
    }

    void clearKeepsPeriodAndQueries()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), QDate(2024, 1, 5), &error));
        QVERIFY(search.run(0, QString(), &error));
        search.clear();
        QVERIFY(!search.searched());
        QVERIFY(search.periodLabel().isEmpty());
        for (DeadlineKind kind : DeadlineKindInfo::all()) {
            QVERIFY(!search.list(kind));
            QVERIFY(!search.counts(kind).filled);
            QVERIFY(!search.listQuery(kind).isEmpty());
        }
        QCOMPARE(allCounts(search), QList<int>(9, 0));
        // The list queries survive, so a choice after clearing reads its list again.
        QVERIFY(search.show(DeadlineKind::Annuity, DeadlineSearch::Show::Open, &error));
        QCOMPARE(listed(search, DeadlineKind::Annuity), QStringList{"A-3 2024-04-05"});
        QVERIFY(!search.searched());
        // An empty count searches the kept period again.
        QVERIFY(search.setPeriodFromCount(QString(), QStringLiteral("月"), QDate(2025, 1, 1), &error));
        QVERIFY(search.run(0, QString(), &error));
        QCOMPARE(search.start(), QDate(2024, 1, 5));
        QCOMPARE(allCounts(search), (QList<int>{2, 1, 1, 4, 2, 2, 2, 1, 1}));
    }

    void failedSearchKeepsItsFormerState()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        QVERIFY(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), QDate(2024, 1, 5), &error));
        const QString broken = JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 無い列 = 1");
        QVERIFY(!search.run(1, broken, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!search.searched());
        QVERIFY(!search.counts(DeadlineKind::Examination).filled);

        QVERIFY(search.run(0, QString(), &error));
        QVERIFY(!search.run(1, broken, &error));
        QVERIFY(search.searched());
        QCOMPARE(allCounts(search), (QList<int>{2, 1, 1, 4, 2, 2, 2, 1, 1}));
    }
};

QTEST_GUILESS_MAIN(TestDeadlineSearch)
#include "tst_DeadlineSearch.moc"
