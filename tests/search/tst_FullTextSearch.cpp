/*
 * Keywords are taken through the whole chain of a search here: the history file, the walk over the
 * linked documents, the message for the user and the new step of a Selection. Eight applications
 * with documents of different kinds are stored once before the tests and stay unchanged, so the
 * expected numbers can be read off the setup. Tests that need a Selection build their own on the
 * shared connection and reset it before narrowing. The walk reports positions in the list of links
 * it was given, which have to be turned into application numbers before they are compared or used
 * for narrowing.
 */
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "importing/DocumentText.h"
#include "importing/ShiftJisDocument.h"
#include "records/Selection.h"
#include "search/FullTextSearch.h"
#include "search/FullTextWalk.h"
#include "search/KeywordHistory.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <algorithm>

// The full-text search from the keyword history to the narrowing step, over a small folder of
// documents as the filing software writes them, linked from a database.
class TestFullTextSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Set by initTestCase to a folder below the database's own, so the documents lie beside the
    // database that links them.
    QString m_documents;

    QString historyPath() const { return m_db->folder() + QStringLiteral("/find.txt"); }

    // The page declares Shift_JIS, the encoding the documents are written in, and ends every body
    // line with a break tag, so the markup itself becomes part of the searched text.
    static QStringList html(const QStringList &body)
    {
        QStringList lines = {QStringLiteral("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></HEAD><BODY>")};
        for (const QString &line : body)
            lines.append(line + QStringLiteral("<BR>"));
        lines.append(QStringLiteral("</BODY></HTML>"));
        return lines;
    }

    // A null path stands for an application without a link, while an empty string means that the
    // document could not be written. Only the second fails the check; without it such an
    // application would look like one that simply has no document. The check returns from this
    // helper alone, so the setup goes on with the next application.
    static void link(int id, const QVariant &path)
    {
        QVERIFY2(path.isNull() || !path.toString().isEmpty(), "a document was not written");
        TestDatabase::insert(Schema::applications,
                             {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)}, {"リンク先", path}});
    }

    // Keeps the order of the rows, so comparing the result with a list of numbers checks the order
    // of the selection as well as its members.
    static QList<int> idsOf(const RowSet *rows)
    {
        QList<int> ids;
        for (int row = 0; row < rows->count(); ++row)
            ids.append(rows->valueAt(row, rows->columnIndex(QStringLiteral("出願ID"))).toInt());
        return ids;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Needs m_db, whose folder it extends, so the database has to be created first.
        m_documents = m_db->folder() + QStringLiteral("/出願書類");
        QVERIFY(QDir().mkpath(m_documents));

        // The keyword three times in one document, and in markup.
        link(1, ShiftJisDocument::write(m_documents, QStringLiteral("P-1.htm"),
                                        html({QStringLiteral("【書類名】　　　　　　特許願"), QStringLiteral("【整理番号】　　　　　P-1"),
                                              QStringLiteral("【０００１】"), QStringLiteral("本発明は半導体装置に関する。"),
                                              QStringLiteral("半導体の製造において、半導体基板を洗浄する。"),
                                              QStringLiteral("<IMG SRC=\"fig1.jpg\" WIDTH=\"100\" HEIGHT=\"80\">")})));
        // A name with a comma inside double quotes is one field.
        link(2, ShiftJisDocument::write(m_documents, QStringLiteral("P-2.htm"),
                                        html({QStringLiteral("【書類名】　　　　　　特許願"),
                                              QStringLiteral("\"【氏名又は名称】　　　山田,鈴木製作所\"")})));
        // Outside quotes the comma splits it; letter case and double quotes in running text.
        link(3, ShiftJisDocument::write(m_documents, QStringLiteral("P-3.htm"),
                                        html({QStringLiteral("【氏名又は名称】　　　山田,鈴木製作所"),
                                              QStringLiteral("Semiconductor Device, as the customer calls it: say \"hi\" to it")})));
        // No such file is written. A link that leads nowhere counts as no document, unlike
        // application 6, whose file exists but is refused and therefore reported.
        link(4, m_documents + QStringLiteral("/消えた明細書.htm"));
        link(5, QVariant());
        // Larger than any filing document: refused, so it is read by no one.
        const QString tooLarge = m_documents + QStringLiteral("/P-6.htm");
        {
            QFile file(tooLarge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte above the limit, the smallest size that has to be refused. Setting the
            // length is enough, since the test needs no content.
            QVERIFY(file.resize(DocumentText::maxBytes + 1));
        }
        link(6, tooLarge);
        // Blank lines and spaces: fields, but empty ones.
        link(7, ShiftJisDocument::writeBytes(m_documents, QStringLiteral("P-7.txt"), "   \r\n\r\n  \r\n"));
        // A document that declares UTF-8.
        link(8, ShiftJisDocument::writeBytes(m_documents, QStringLiteral("P-8.htm"),
                                             QStringLiteral("<META charset=\"UTF-8\">\r\n【０００１】𠮷野の半導体<BR>\r\n").toUtf8()));
    }

    void cleanupTestCase() { m_db.reset(); }

    void search_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("narrowedBefore");
        QTest::addColumn<QStringList>("historyBefore");
        QTest::addColumn<QStringList>("historyAfter");
        QTest::addColumn<QList<int>>("hits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("condition");

        // Added to the expected message wherever application 6 is still in the selection. The row
        // that narrows it away first expects the message without this sentence.
        const QString unreadable = QStringLiteral("\n読み込めなかった明細書が1件あり、それらは調べていません。");
        QTest::newRow("several hits in one document count once; a new keyword is appended")
            << "半導体" << false << QStringList{"A", "B"} << QStringList{"A", "B", "半導体"} << QList<int>{1, 8}
            << "キーワード '半導体' を含む明細書は2件ありました" + unreadable << "[明細書検索] '半導体' ";
        // Application 6 is excluded before the search, so nothing is unreadable. The expected
        // condition also shows how steps are joined: an opening bracket before each description
        // and a slash between the two.
        QTest::newRow("at a higher level the step is appended; a known keyword is not")
            << "半導体" << true << QStringList{"半導体", "B"} << QStringList{"半導体", "B"} << QList<int>{1, 8}
            << "キーワード '半導体' を含む明細書は2件ありました" << "[先の絞り込み] 6以外 / [明細書検索] '半導体' ";
        QTest::newRow("a comma is found only inside double quotes")
            << "山田,鈴木" << false << QStringList() << QStringList{"山田,鈴木"} << QList<int>{2}
            << "キーワード '山田,鈴木' を含む明細書は1件ありました" + unreadable << "[明細書検索] '山田,鈴木' ";
        QTest::newRow("the text beside a comma is a field of its own")
            << "山田" << false << QStringList() << QStringList{"山田"} << QList<int>{2, 3}
            << "キーワード '山田' を含む明細書は2件ありました" + unreadable << "[明細書検索] '山田' ";
        // Document 3 has the word with a capital S only, so nothing is found, and the history
        // takes the keyword as a new one. The condition is left empty because the test ends before
        // it would be compared.
        QTest::newRow("letter case counts, in the history too")
            << "semiconductor" << false << QStringList{"Semiconductor"} << QStringList{"Semiconductor", "semiconductor"}
            << QList<int>() << "キーワード 'semiconductor' を含む明細書はありませんでした。" + unreadable << "";
        QTest::newRow("the exact case is found")
            << "Semiconductor" << false << QStringList{"Semiconductor"} << QStringList{"Semiconductor"} << QList<int>{3}
            << "キーワード 'Semiconductor' を含む明細書は1件ありました" + unreadable << "[明細書検索] 'Semiconductor' ";
        QTest::newRow("markup is searched as text")
            << "IMG SRC=\"fig1" << false << QStringList() << QStringList() << QList<int>{1}
            << "キーワード 'IMG SRC=\"fig1' を含む明細書は1件ありました" + unreadable << "[明細書検索] 'IMG SRC=\"fig1' ";
        QTest::newRow("a keyword with a double quote is searched but not kept")
            << "say \"hi\"" << false << QStringList{"A"} << QStringList{"A"} << QList<int>{3}
            << "キーワード 'say \"hi\"' を含む明細書は1件ありました" + unreadable << "[明細書検索] 'say \"hi\"' ";
        // Applications 4 and 5 have no document, 6 is refused and 7 has blank fields only, which
        // leaves four of the eight.
        QTest::newRow("an empty keyword finds every document with some text")
            << "" << false << QStringList{"A"} << QStringList{"A", ""} << QList<int>{1, 2, 3, 8}
            << "キーワード '' を含む明細書は4件ありました" + unreadable << "[明細書検索] '' ";
    }

    void search()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, narrowedBefore);
        QFETCH(QStringList, historyBefore);
        QFETCH(QStringList, historyAfter);
        QFETCH(QList<int>, hits);
        QFETCH(QString, message);
        QFETCH(QString, condition);

        QString error;
        // The history goes through the file twice: once to set up the earlier entries, once with
        // the new keyword. What is compared is therefore what survives writing and reading, which
        // is how a keyword with a double quote comes to be missing from it.
        QVERIFY2(KeywordHistory::write(historyPath(), historyBefore, &error), qPrintable(error));
        QStringList history;
        QVERIFY2(KeywordHistory::read(historyPath(), &history, &error), qPrintable(error));
        QVERIFY2(KeywordHistory::write(historyPath(), KeywordHistory::withKeyword(history, keyword), &error), qPrintable(error));
        QVERIFY2(KeywordHistory::read(historyPath(), &history, &error), qPrintable(error));
        QCOMPARE(history, historyAfter);

        Selection selection(Connection::name);
        // Starts from all applications, so the steps of an earlier row cannot influence this one.
        QVERIFY2(selection.resetAll(&error), qPrintable(error));
        if (narrowedBefore)
            QVERIFY2(selection.narrow(QStringLiteral("出願ID <> 6"), QStringLiteral("先の絞り込み] 6以外"), &error), qPrintable(error));
        // The ids and links of the subject run in parallel: the entry at one position in both
        // belongs to the same application.
        const FullTextSearch::Subject subject = FullTextSearch::of(selection.rows());
        const FullTextWalk::Result result = FullTextWalk(keyword).run(subject.links);
        // The refused document counts as examined too, so the number equals that of the
        // applications and not that of the documents read.
        QCOMPARE(result.examined, subject.ids.size());
        QVERIFY(!result.interrupted);
        QList<int> found;
        // A hit is a position in the links and not an application number. With application 6
        // narrowed away, for example, the positions of later applications shift while their
        // numbers stay.
        for (const int document : result.hits)
            found.append(subject.ids.at(document));
        // The expected lists are ascending, so sorting makes the comparison independent of the
        // order in which the selection delivers its rows.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, hits);
        // Reading every document whole finds the same.
        QCOMPARE(FullTextWalk(keyword, FullTextWalk::Reading::FieldsOnly).run(subject.links).hits, result.hits);

        // The missing link and the empty one are passed over; the refused document is counted.
        const int unreadable = int(result.unreadable.size());
        // The step before the search excludes exactly application 6, the one document that is
        // refused.
        QCOMPARE(unreadable, narrowedBefore ? 0 : 1);
        if (unreadable == 1)
            QCOMPARE(subject.ids.at(result.unreadable.first().document), 6);
        QCOMPARE(found.isEmpty() ? FullTextSearch::noHitsMessage(keyword, unreadable)
                                 : FullTextSearch::hitsMessage(keyword, int(found.size()), unreadable),
                 message);
        // Without hits there is no step to add, so the checks on the level and the condition do
        // not apply.
        if (found.isEmpty())
            return;

        // Either 0 or 1, depending on the earlier narrowing; the search has to add exactly one
        // level in both cases.
        const int level = selection.history().level();
        QVERIFY2(FullTextSearch::narrow(selection, found, keyword, &error), qPrintable(error));
        QCOMPARE(selection.history().level(), level + 1);
        QCOMPARE(selection.history().condition(), condition);
        // The condition on the numbers found comes last in the statement, after that of any
        // earlier step.
        QVERIFY(selection.history().statement().endsWith(FullTextSearch::condition(found)));
        QCOMPARE(idsOf(selection.rows()), hits);
        // The new selection stands on its first row.
        QCOMPARE(selection.rows()->position(), 0);
    }

    void conditionOfTheStep()
    {
        // The statement receives the numbers of the applications found, in the order of the list,
        // and not the keyword.
        QCOMPARE(FullTextSearch::condition({3, 17, 42}), QStringLiteral("出願ID In(3,17,42)"));
        // The description lacks its opening bracket, as the history puts one before each step, and
        // it ends in a space that shows up again in the joined condition.
        QCOMPARE(FullTextSearch::description(QStringLiteral("半導体")), QStringLiteral("明細書検索] '半導体' "));
    }

    void manyHitsStepToExactlyTheirApplications()
    {
        // A list as long as a search of many applications gives, most of whose numbers no
        // application here has.
        QList<int> hits{1, 3, 8};
        // Adds 200 numbers, 101 to 300, to the three real ones, so the condition lists 203.
        for (int absent = 101; absent <= 300; ++absent)
            hits.append(absent);
        Selection selection(Connection::name);
        QString error;
        QVERIFY2(selection.resetAll(&error), qPrintable(error));
        // Takes application 3 out beforehand. It is still among the hits, so it would come back if
        // the new condition replaced the earlier one instead of being joined to it.
        QVERIFY2(selection.narrow(QStringLiteral("出願ID <> 3"), QStringLiteral("先の絞り込み] 3以外"), &error), qPrintable(error));
        QVERIFY2(FullTextSearch::narrow(selection, hits, QStringLiteral("半導体"), &error), qPrintable(error));
        QVERIFY(selection.history().statement().endsWith(QStringLiteral(" WHERE 出願ID <> 3 AND ") + FullTextSearch::condition(hits)));
        QCOMPARE(idsOf(selection.rows()), (QList<int>{1, 8}));
        // Going back and forward again must lead to the same two rows, so the long condition has
        // to be kept whole with its step.
        QVERIFY2(selection.stepBack(&error), qPrintable(error));
        QVERIFY2(selection.stepForward(&error), qPrintable(error));
        QCOMPARE(idsOf(selection.rows()), (QList<int>{1, 8}));
    }

    void keywordStaysOutOfTheStatement()
    {
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        QVERIFY(selection.narrow(QStringLiteral("出願ID <> 6"), QStringLiteral("先の絞り込み] 6以外"), &error));
        QVERIFY(selection.narrow(QStringLiteral("出願ID <> 7"), QStringLiteral("先の絞り込み] 7以外"), &error));
        // Leaves level 1 in effect with the second step still stored ahead of it, so that the
        // search has a step to displace.
        QVERIFY(selection.stepBack(&error));
        // A keyword cannot break the statement: it stays out of it.
        const QString keyword = QStringLiteral("'); DROP TABLE 出願管理; --");
        // The keyword closes a quote and a bracket and would end the statement if it were put into
        // it. Both applications have to be found by their numbers all the same.
        QVERIFY(FullTextSearch::narrow(selection, {1, 2}, keyword, &error));
        QCOMPARE(idsOf(selection.rows()), (QList<int>{1, 2}));
        // The first step and the search are left: the step that was undone has been dropped,
        // otherwise there would be three.
        QCOMPARE(selection.history().storedCount(), 2);
    }
};

QTEST_MAIN(TestFullTextSearch)
#include "tst_FullTextSearch.moc"
