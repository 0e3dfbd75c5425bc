/*
 * Runs statements written in the office engine's dialect against small registers and compares the
 * application ids they find with the expected ones. Rows go in through an insert function passed
 * as a parameter, so the same data reaches the current register, an earlier file or an earlier
 * server register. The tests share one program-wide connection: a test that needs an earlier
 * register closes it, prepares the tables and opens it again before reading. Statements are read
 * through RowSet, and the second test also reads the value list of a column.
 */
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "records/JoinedQuery.h"
#include "search/ExtractionStep.h"
#include "search/FullTextSearch.h"
#include "search/ValueList.h"
#include "records/FilterHistory.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <algorithm>

namespace {

// Three applications whose sub-rows carry their docket numbers in another case, as typed by
// hand over the years.
void writeApplications(const std::function<void(const QString &, const QVariantMap &)> &insert)
{
    // The three rows differ in what they leave out: this one has a date but no 備考, the next has a
    // 備考 of blanks and no date. The IsNull cases depend on that difference.
    insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P2016-0001"}, {"特許出願人", "Banana Corp"}, {"出願日", "2016/4/1"}});
    insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "P2016-0002"}, {"特許出願人", "apple Inc"}, {"備考", "  "}});
    // The title holds backslashes and full-width letters, for the Like cases on 発明の名称.
    insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "Q2017-0003"}, {"特許出願人", "cherry"}, {"備考", "memo"},
                                      {"発明の名称", "C:\\docs\\Ｃｈｅｒｒｙ"}});
    // The docket is P2016-0002 in the applications, so this row joins only when ASCII case is
    // ignored; the annuity row below does the same for Q2017-0003.
    insert(Schema::intermediate, {{"整理番号", "p2016-0002"}, {"内容", "Office Action"}});
    insert(Schema::annuities, {{"整理番号", "q2017-0003"}, {"年金種別", "特許"}});
}

QString joined(const QString &condition)
{
    return JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + condition;
}

// The step of a full-text search whose hits are the given applications with two hundred
// numbers that no application has after the first: a list the engines read as one value, whose
// first and last numbers both count.
QString hitsAnd200Absent(const QList<int> &hits)
{
    // hits must not be empty, since its first element is read unconditionally. For {1, 3} the list
    // is 1, 101 to 300, 3, which makes 202 numbers; for {2} it is 201, with the hit only in first
    // place.
    QList<int> listed{hits.first()};
    for (int absent = 101; absent <= 300; ++absent)
        listed.append(absent);
    listed.append(hits.mid(1));
    return FullTextSearch::condition(listed);
}

// How the register of a case was made: by this version, by an earlier one (a file whose texts
// compare with regard to case; a server register whose texts are citext, with its docket
// indexes on the plain numbers), or by an earlier one and opened by a desk that may only read.
enum class Register { New, Earlier, EarlierViewed };

// Declares the program's server register as an earlier version did.
bool declareEarlierOnServer()
{
    // The extension has to exist before a column can become citext, so it heads the list and the
    // statements run in list order.
    QSqlQuery query(Connection::database());
    QStringList statements{QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")};
    for (const Schema::Table &table : Schema::tables()) {
        for (const Schema::Column &column : table.columns) {
            // Only columns that the schema marks as ignoring case are changed; the others keep
            // their type.
            if (Schema::ignoresCase(column))
                statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE citext COLLATE \"ja-x-icu\"").arg(table.name, column.name));
        }
    }
    // These names are dropped without IF EXISTS, so a register lacking one of them makes the whole
    // preparation fail instead of passing unnoticed.
    for (const char *index : {"idx_app_docket_folded", "idx_int_docket_folded", "idx_ann_docket_folded"})
        statements.append(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    statements << QStringLiteral("CREATE INDEX idx_app_docket ON 出願管理(整理番号)") << QStringLiteral("CREATE INDEX idx_int_docket ON 中間処理管理(整理番号)")
               << QStringLiteral("CREATE INDEX idx_ann_docket ON 年金管理(整理番号)");
    // Stops at the first failing statement and logs it. Those before it stay carried out unless
    // the caller has opened a transaction, so the caller has to give up on false.
    for (const QString &sql : statements) {
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
    }
    return true;
}

// The number of the server register's text columns that are still citext.
int citextColumns()
{
    // Reads the catalog for the current schema only, so citext columns in other schemas do not
    // count. The caller asks only whether the number is above zero.
    return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid"
                                               " JOIN pg_class c ON c.oid = a.attrelid"
                                               " WHERE t.typname = 'citext' AND c.relnamespace = current_schema()::regnamespace"))
        .toInt();
}

} // namespace

// Qt Test calls the slot ending in _data first and then runs the slot of the same name once per
// row it added.
class TestStatementMeaning : public QObject
{
    Q_OBJECT

private slots:
    // Each statement is listed once and added for both kinds of file, with the same expected ids:
    // an earlier file must answer as a new one does.
    void textComparesWithoutRegardToCase_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QList<int>>("ids");
        for (const bool earlier : {false, true}) {
            const char *file = earlier ? "earlier file: " : "new file: ";
            QTest::addRow("%sexact docket", file) << earlier << joined(QStringLiteral("ord.整理番号 = 'p2016-0001'")) << false << QList<int>{1};
            QTest::addRow("%sLike agrees", file) << earlier << joined(QStringLiteral("ord.整理番号 Like '%p2016-0001%'")) << false << QList<int>{1};
            // The stored names contain only the small letter a, in Banana and apple. A comparison
            // that minded case would exclude nothing and return all three rows.
            QTest::addRow("%sNot Like ignores ASCII case", file)
                << earlier << joined(QStringLiteral("特許出願人 Not Like '%A%'")) << false << QList<int>{3};
            // The last backslash stands right before the percent sign. Read as an escape it would
            // ask for a literal percent sign, and row 3 would be missed.
            QTest::addRow("%sbackslash in a Like pattern is a character", file)
                << earlier << joined(QStringLiteral("発明の名称 Like '%:\\docs\\%'")) << false << QList<int>{3};
            QTest::addRow("%sLike folds no full-width letter", file)
                << earlier << joined(QStringLiteral("発明の名称 Like '%ＣＨＥＲＲＹ%'")) << false << QList<int>{};
            QTest::addRow("%sintermediate row of other case", file)
                << earlier << joined(QStringLiteral("内容 = 'office action'")) << false << QList<int>{2};
            QTest::addRow("%sannuity row of other case", file)
                << earlier << joined(QStringLiteral("年金種別 = '特許'")) << false << QList<int>{3};
            QTest::addRow("%sIn list", file) << earlier << QStringLiteral("select * FROM 出願管理 WHERE 整理番号 In('q2017-0003')")
                                            << false << QList<int>{3};
            // Application 1 is the first number of the list and 3 the last, so losing either end
            // of the list shows in the result.
            QTest::addRow("%slong In list", file) << earlier << joined(hitsAnd200Absent({1, 3})) << false << QList<int>{1, 3};
            QTest::addRow("%snot in a long list", file) << earlier << joined(QStringLiteral("NOT ") + hitsAnd200Absent({2})) << false
                                                       << QList<int>{1, 3};
            // By character code Banana would come before apple, because capitals precede small
            // letters; ignoring case gives 2, 1, 3.
            QTest::addRow("%sorder by text", file) << earlier << QStringLiteral("select * FROM 出願管理 ORDER BY 特許出願人")
                                                  << true << QList<int>{2, 1, 3};
            // PostgreSQL accepts only selected expressions in the ORDER BY of a SELECT DISTINCT,
            // so sorting by a changed form of the column needs care here.
            QTest::addRow("%sdistinct rows ordered by text", file)
                << earlier << QStringLiteral("select distinct 出願ID, 特許出願人 FROM 出願管理 ORDER BY 特許出願人") << true << QList<int>{2, 1, 3};
            // By character code no row would lie in the range: apple Inc starts with a small
            // letter, and the second letter of Banana comes after Z. Without regard to case, rows
            // 1 and 2 lie inside and cherry beyond.
            QTest::addRow("%stext Between", file)
                << earlier << QStringLiteral("select * FROM 出願管理 WHERE 特許出願人 Between 'APPLE' AND 'BZ'") << false << QList<int>{1, 2};
            // With the ends taken as written the range would be empty, and Not Between would
            // return every row; put in order, it excludes rows 1 and 2.
            QTest::addRow("%stext Between ends in either order", file)
                << earlier << QStringLiteral("select * FROM 出願管理 WHERE 特許出願人 Not Between 'BZ' AND 'APPLE'") << false << QList<int>{3};
            // Row 2 equals the bound once case is ignored, so it is not less. By character code
            // all three dockets would be less, as their first letters are capitals.
            QTest::addRow("%stext less than a text", file)
                << earlier << QStringLiteral("select * FROM 出願管理 WHERE 整理番号 < 'p2016-0002'") << false << QList<int>{1};
            // The folding has to reach both the column outside and the one the subquery selects:
            // P2016-0002 is matched with p2016-0002.
            QTest::addRow("%sIn the dockets of a subquery", file)
                << earlier << QStringLiteral("select * FROM 出願管理 WHERE 整理番号 In (select 整理番号 FROM 中間処理管理)") << false << QList<int>{2};
            QTest::addRow("%sNot In the dockets of a subquery", file)
                << earlier << QStringLiteral("select * FROM 出願管理 WHERE 整理番号 Not In (select 整理番号 FROM 年金管理)") << false << QList<int>{1, 2};
            // Row 2 holds two blanks, which trim to an empty text and not to null, so only row 1,
            // with no 備考 at all, is found.
            QTest::addRow("%sIsNull of trimmed text", file)
                << earlier << joined(QStringLiteral("IsNull(Trim(備考)) = True")) << false << QList<int>{1};
            QTest::addRow("%sIsNull of a trimmed date", file)
                << earlier << joined(QStringLiteral("IsNull(Trim(出願日)) = True")) << false << QList<int>{2, 3};
            // The second argument names the characters to strip: 3 stripped of '3' leaves an empty
            // text, which finds row 3, and the one-argument form finds row 2.
            QTest::addRow("%sa trimmed number with what to trim", file)
                << earlier << joined(QStringLiteral("RTrim(出願ID, '3') = '' OR LTrim(出願ID) = '2'")) << false << QList<int>{2, 3};
            // The statement has to run and find nothing; a conversion error from comparing a
            // number with abc would fail the test.
            QTest::addRow("%sa number equal to a text that is no number", file)
                << earlier << joined(ExtractionStep::textStep(QStringLiteral("出願ID"), QStringLiteral("abc"), ExtractionStep::Match::Exact).condition())
                << false << QList<int>{};
            // Every id differs from abc, while ' 2 ' counts as the number 2 despite its blanks, so
            // row 2 alone drops out.
            QTest::addRow("%sa number unequal to a text that is no number", file)
                << earlier << joined(QStringLiteral("出願ID <> 'abc' AND 出願ID <> ' 2 '")) << false << QList<int>{1, 3};
        }
    }
    void textComparesWithoutRegardToCase()
    {
        QFETCH(bool, earlierFile);
        QFETCH(QString, statement);
        QFETCH(bool, ordered);
        QFETCH(QList<int>, ids);

        TestDatabase db;
        QVERIFY(db.isValid());
        if (earlierFile) {
            // The connection still points at the register that TestDatabase made, so it is closed
            // before it is opened on the earlier file.
            Connection::close();
            const QString path = db.folder() + QStringLiteral("/earlier.mdb");
            {
                // The block ends the side connection before the program's own connection opens the
                // same file.
                SideConnection side(path);
                QVERIFY(side.createEarlierTables());
                writeApplications([&](const QString &table, const QVariantMap &values) { side.insert(table, values); });
            }
            QString error;
            QVERIFY2(Connection::open(RegisterLocation::of(path), &error), qPrintable(error));
        } else {
            writeApplications(&TestDatabase::insert);
        }

        RowSet::Source source{statement, Schema::applications};
        // The joined statement reads several tables and knows the applications as Ord, so its row
        // identity must be qualified; the statements on one table use the bare rowid. The test
        // relies on joined() putting the select list first.
        source.identity = statement.startsWith(JoinedQuery::selectList()) ? QStringLiteral("Ord.rowid") : QStringLiteral("rowid");
        QString error;
        auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        QList<int> found;
        for (int i = 0; i < rows->count(); ++i)
            found.append(rows->valueAt(i, rows->columnIndex(QStringLiteral("出願ID"))).toInt());
        // Without ORDER BY an engine may return rows in any order, so only ordered cases are
        // compared as read.
        if (!ordered)
            std::sort(found.begin(), found.end());
        QCOMPARE(found, ids);
    }

    // Two applications whose docket numbers and applicants are the two spellings, and an entry
    // of the second's docket: every way of comparing texts finds both or only one, as the
    // spellings are equal or not.
    void onlyAsciiLettersFoldCase_data()
    {
        QTest::addColumn<Register>("made");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("equal");
        QList<std::pair<const char *, Register>> registers{{"new", Register::New}, {"earlier", Register::Earlier}};
        // The viewer case needs a role with its own rights, which a file register does not have.
        if (TestDatabase::onServer())
            registers.append({"earlier, viewed", Register::EarlierViewed});
        for (const auto &[name, made] : registers) {
            QTest::addRow("%s: ASCII letters", name) << made << "abc商会" << "ABC商会" << true;
            QTest::addRow("%s: full-width letters", name) << made << "ａｂｃ商会" << "ＡＢＣ商会" << false;
            QTest::addRow("%s: accented letters", name) << made << "äbc" << "ÄBC" << false;
        }
    }
    void onlyAsciiLettersFoldCase()
    {
        QFETCH(Register, made);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, equal);

        // Roles belong to the whole PostgreSQL server and not to one database, so a random name
        // keeps runs apart. The Id128 form has only hexadecimal digits and can stand unquoted in
        // SQL.
        const QString viewer = QStringLiteral("viewer_") + QUuid::createUuid().toString(QUuid::Id128);
        // Declared before db, so it runs after db is destroyed: PostgreSQL refuses to drop a role
        // while privileges still refer to it. IF EXISTS covers a test that ended before the role
        // was created.
        const auto dropViewer = qScopeGuard([&] {
            QString ignored;
            if (made == Register::EarlierViewed)
                TestServer::runAsAdministrator(QStringLiteral("DROP ROLE IF EXISTS %1").arg(viewer), &ignored);
        });
        TestDatabase db;
        QVERIFY(db.isValid());
        // The entry carries the second spelling, so the join reaches application 1 only when the
        // two spellings are equal.
        const auto insertRows = [&](const std::function<void(const QString &, const QVariantMap &)> &insert) {
            insert(Schema::applications, {{"出願ID", 1}, {"整理番号", first}, {"特許出願人", first}});
            insert(Schema::applications, {{"出願ID", 2}, {"整理番号", second}, {"特許出願人", second}});
            insert(Schema::intermediate, {{"整理番号", second}, {"内容", "応答"}});
        };
        QString error;
        if (made == Register::New) {
            insertRows(&TestDatabase::insert);
        } else if (!TestDatabase::onServer()) {
            Connection::close();
            const QString path = db.folder() + QStringLiteral("/earlier.mdb");
            {
                SideConnection side(path);
                QVERIFY(side.createEarlierTables());
                insertRows([&](const QString &table, const QVariantMap &values) { side.insert(table, values); });
            }
            QVERIFY2(Connection::open(RegisterLocation::of(path), &error), qPrintable(error));
        } else {
            // Rows are written while the register is as newly made; the columns are then changed
            // with the data in them.
            insertRows(&TestDatabase::insert);
            QVERIFY(declareEarlierOnServer());
            QString address = db.databasePath();
            if (made == Register::EarlierViewed) {
                QSqlQuery query(Connection::database());
                // The role must exist before the grant. The grant covers tables that exist at that
                // moment and gives reading only.
                for (const QString &sql : {QStringLiteral("CREATE ROLE %1 LOGIN").arg(viewer),
                                           QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(viewer)})
                    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
                // Only the user name in the address changes, so the next open reaches the same
                // database as the viewer.
                address.replace(QStringLiteral("//harvelon@"), QStringLiteral("//%1@").arg(viewer));
            }
            Connection::close();
            QVERIFY2(Connection::open(RegisterLocation::of(address), &error), qPrintable(error));
            // A desk that owns the tables upgrades them at the open; a viewer's cannot, and reads
            // the earlier declaration as it stands.
            QCOMPARE(citextColumns() > 0, made == Register::EarlierViewed);
            // Comparing with an optional makes an answer without a value fail too. The owner's
            // open is expected to have made the indexes, the viewer's not.
            QCOMPARE(Schema::hasIndexes(Connection::database(), &error), std::optional<bool>(made == Register::Earlier));
        }

        const QString one = StatementTranslator::quoted(first);
        const QString other = StatementTranslator::quoted(second);
        const QList<int> both{1, 2};
        // Each statement searches for one spelling, so unequal spellings leave only the id that
        // carries it: 1 for first, 2 for second. Column first, text first, In list, join and
        // extraction step are covered.
        const QList<std::pair<QString, QList<int>>> statements{
            {QStringLiteral("select * FROM 出願管理 WHERE 特許出願人 = ") + one, equal ? both : QList<int>{1}},
            {QStringLiteral("select * FROM 出願管理 WHERE ") + other + QStringLiteral(" = 整理番号"), equal ? both : QList<int>{2}},
            {QStringLiteral("select * FROM 出願管理 WHERE 整理番号 In('-', ") + other + u')', equal ? both : QList<int>{2}},
            {joined(QStringLiteral("内容 = '応答'")), equal ? both : QList<int>{2}},
            {joined(ExtractionStep::textStep(QStringLiteral("特許出願人"), first, ExtractionStep::Match::Exact).condition()),
             equal ? both : QList<int>{1}},
        };
        for (const auto &[statement, ids] : statements) {
            RowSet::Source source{statement, Schema::applications};
            source.identity = statement.startsWith(JoinedQuery::selectList()) ? QStringLiteral("Ord.rowid") : QStringLiteral("rowid");
            auto rows = RowSet::open(Connection::name, source, &error);
            QVERIFY2(rows, qPrintable(error));
            QList<int> found;
            for (int i = 0; i < rows->count(); ++i)
                found.append(rows->valueAt(i, rows->columnIndex(QStringLiteral("出願ID"))).toInt());
            std::sort(found.begin(), found.end());
            // The statement is the failure message, because the data row's name does not tell
            // which one in the loop failed.
            QVERIFY2(found == ids, qPrintable(statement));
        }

        const std::optional<QStringList> values = ValueList::values(Connection::name, FilterHistory(), QStringLiteral("特許出願人"), &error);
        QVERIFY2(values, qPrintable(error));
        // Equal spellings have to merge into one entry of the list. Which of the two is shown is
        // left open, so the next check accepts either.
        QCOMPARE(values->size(), equal ? 1 : 2);
        QVERIFY(values->contains(first) || values->contains(second));
    }
};

QTEST_GUILESS_MAIN(TestStatementMeaning)
#include "tst_StatementMeaning.moc"
