/*
 * Checks where the scanner's reading functions stop in a statement's text. Most cases go through a
 * table of readers looked up by name, so one data-driven test serves functions that all take a
 * text and a start. Separate tests cover the readers that also give back something else: the
 * content of a quoted text, the parts of a Between, and the numbers of an integer list. The
 * functions are called on plain texts, with no database.
 */
#include "data/StatementScanner.h"

#include <QtTest>

#include <functional>
#include <map>

namespace {

using Reader = std::function<qsizetype(const QString &, qsizetype)>;

// The readers whose answer is a position, by name, each asked at the start of a text.
const std::map<QString, Reader> &readers()
{
    // Readers that take more than a text and a position are wrapped in lambdas: the comma search
    // runs to the end of the text, and the keyword reader always looks for In.
    static const std::map<QString, Reader> all{
        {QStringLiteral("quoted"), [](const QString &t, qsizetype p) { return StatementScanner::quotedEnd(t, p); }},
        {QStringLiteral("parenthesis"), StatementScanner::closingParenthesis},
        {QStringLiteral("operand"), StatementScanner::operandEnd},
        {QStringLiteral("compared"), StatementScanner::comparedOperandEnd},
        {QStringLiteral("order term"), StatementScanner::orderTermEnd},
        {QStringLiteral("partition terms"), StatementScanner::partitionTermsEnd},
        {QStringLiteral("comma"), [](const QString &t, qsizetype p) { return StatementScanner::topLevelComma(t, p, t.size()); }},
        {QStringLiteral("name"), StatementScanner::nameAt},
        {QStringLiteral("like"), StatementScanner::likeAt},
        {QStringLiteral("trim"), StatementScanner::trimAt},
        {QStringLiteral("order by"), StatementScanner::orderByAt},
        {QStringLiteral("in"), [](const QString &t, qsizetype p) { return StatementScanner::keywordAt(t, p, u"In"); }},
    };
    return all;
}

} // namespace

class TestStatementScanner : public QObject
{
    Q_OBJECT

private slots:
    // A position that a translation copies past cannot show where the reading stopped; the end
    // itself is compared here. text holds a | where the reading starts (the start when none).
    void ends_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("end");
        // Of the last three apostrophes the first two are one doubled mark and the third closes,
        // so the end is 13, just past the closing mark.
        QTest::newRow("doubled apostrophes") << "quoted" << "'it''s ''x''' AND" << qsizetype(13);
        QTest::newRow("the other mark inside") << "quoted" << "\"say 'hi'\"\"\" x" << qsizetype(12);
        // An unclosed text ends where the statement ends, here at its length of 8, and not with -1
        // as an unclosed parenthesis does.
        QTest::newRow("never closed") << "quoted" << "'出願日 = 1" << qsizetype(8);
        // The answer is the index of the closing parenthesis itself, 15, whereas quoted texts and
        // operands answer with the position after them.
        QTest::newRow("nested") << "parenthesis" << "(a, (b, (c)), d) x" << qsizetype(15);
        QTest::newRow("parenthesis in quotes") << "parenthesis" << "(')''(', \")\") x" << qsizetype(12);
        QTest::newRow("never closed parenthesis") << "parenthesis" << "(a, (b)" << qsizetype(-1);
        QTest::newRow("date literal") << "operand" << "#2024/1/5# AND" << qsizetype(10);
        QTest::newRow("japanese name") << "operand" << "出願日 AND x" << qsizetype(3);
        QTest::newRow("qualified name") << "operand" << "Ord.整理番号 AND x" << qsizetype(8);
        // Blanks may stand between the name and its parenthesis, and the quoted parenthesis does
        // not count as an opening one, so the call ends at 12.
        QTest::newRow("call with spaces and quotes") << "operand" << "Trim ( '(' ) AND x" << qsizetype(12);
        QTest::newRow("signed number") << "operand" << "-3.5 AND" << qsizetype(4);
        QTest::newRow("sign alone") << "operand" << "- AND" << qsizetype(-1);
        QTest::newRow("brackets are no operand") << "operand" << "[出願日] AND" << qsizetype(-1);
        QTest::newRow("bound value") << "compared" << "? AND" << qsizetype(1);
        // The direction belongs to the term, which ends on the comma at index 9.
        QTest::newRow("order term with direction") << "order term" << "整理番号 Desc, 出願日" << qsizetype(9);
        QTest::newRow("order term with a call") << "order term" << "Trim(b, ','),1" << qsizetype(12);
        // The end lies on the L of LIMIT, so the blank before it is still part of the term.
        QTest::newRow("order term before limit") << "order term" << "a LIMIT 5" << qsizetype(2);
        QTest::newRow("order term of a subquery") << "order term" << "a) where b = 'x'" << qsizetype(1);
        // Neither a quoted limit nor the longer word LIMITS ends the term, so it runs to the end
        // of the text, 14.
        QTest::newRow("order term limit in quotes") << "order term" << "'limit' LIMITS" << qsizetype(14);
        // Commas do not end partition terms as they end an order term; only ORDER BY or the
        // window's closing parenthesis does.
        QTest::newRow("partition terms before order by") << "partition terms" << "整理番号, 種別 ORDER BY 日付)" << qsizetype(9);
        QTest::newRow("partition terms of a window") << "partition terms" << "a, f(b)) x" << qsizetype(7);
        QTest::newRow("partition order by in quotes") << "partition terms" << "'order by') x" << qsizetype(10);
        QTest::newRow("comma outside a call") << "comma" << "f(a, ','), c" << qsizetype(9);
        // With no comma outside quotes and parentheses the answer is the end of the searched
        // range, 5, and not a negative number.
        QTest::newRow("no comma") << "comma" << "'a,b'" << qsizetype(5);
        QTest::newRow("name") << "name" << "Ord.整理番号=1" << qsizetype(8);
        // Reading starts at index 1, right after a letter, so this is the middle of a word. The
        // answer for no match is 0, even with a start beyond 0.
        QTest::newRow("name in a word") << "name" << "x|整理番号" << qsizetype(0);
        QTest::newRow("number is no name") << "name" << "1abc" << qsizetype(0);
        QTest::newRow("not like over spaces") << "like" << "Not \t Like 'x'" << qsizetype(10);
        QTest::newRow("notlike is no keyword") << "like" << "NotLike 'x'" << qsizetype(0);
        // The end lies past the opening parenthesis, so a caller continues at the first argument;
        // without a parenthesis there is no match.
        QTest::newRow("trim with its parenthesis") << "trim" << "RTrim (x)" << qsizetype(7);
        QTest::newRow("trim without arguments") << "trim" << "Trim x" << qsizetype(0);
        QTest::newRow("order by over a line") << "order by" << "order\n  BY x" << qsizetype(10);
        // A Japanese character before the keyword makes it part of a word, just as a Latin letter
        // would.
        QTest::newRow("keyword in a japanese word") << "in" << "出願|In (1)" << qsizetype(0);
        QTest::newRow("full-width keyword") << "in" << "Ｉｎ (1)" << qsizetype(0);
        QTest::newRow("keyword before a parenthesis") << "in" << "in(1)" << qsizetype(2);
    }
    void ends()
    {
        QFETCH(QString, reader);
        QFETCH(QString, text);
        QFETCH(qsizetype, end);
        // indexOf gives -1 when there is no mark, which becomes 0. The mark is then removed, and
        // the start now points at the character that followed it. Every | is removed, so a tested
        // text cannot contain one of its own.
        const qsizetype start = std::max<qsizetype>(text.indexOf(u'|'), 0);
        text.remove(u'|');
        // at() throws for a reader name missing from the table, so a misspelt name in a data row
        // cannot pass.
        QCOMPARE(readers().at(reader)(text, start), end);
    }

    void quotedContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::newRow("doubled apostrophes") << "'it''s' x" << "it's";
        QTest::newRow("doubled double marks") << "\"a\"\"b\"" << "a\"b";
        // Only the mark that encloses the text is undoubled; doubled marks of the other kind are
        // content and stay as they are.
        QTest::newRow("the other mark kept") << "'say \"\"hi\"\"'" << "say \"\"hi\"\"";
        QTest::newRow("never closed") << "'出願''日" << "出願'日";
    }
    void quotedContent()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QString read;
        StatementScanner::quotedEnd(text, 0, &read);
        QCOMPARE(read, content);
    }

    void betweenEnds()
    {
        const QString text = QStringLiteral(" Between  'a''nd' and Trim(c) OR x");
        // Position 8 is just after the word Between, past the leading blank. The parts come back
        // as positions in the original text, which is why they are cut out with mid().
        const auto ends = StatementScanner::betweenEnds(text, 8);
        QVERIFY(ends.has_value());
        QCOMPARE(text.mid(ends->lowStart, ends->lowEnd - ends->lowStart), QStringLiteral("'a''nd'"));
        QCOMPARE(text.mid(ends->andStart, ends->andLength), QStringLiteral("and"));
        QCOMPARE(text.mid(ends->highStart, ends->highEnd - ends->highStart), QStringLiteral("Trim(c)"));
        // A missing AND and a missing high end both give no value, so a caller can leave such a
        // text alone.
        QVERIFY(!StatementScanner::betweenEnds(QStringLiteral("x Between 1"), 9));
        QVERIFY(!StatementScanner::betweenEnds(QStringLiteral("x Between 1 AND"), 9));
    }

    void integerList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("atLeast");
        QTest::addColumn<qsizetype>("end");
        QTest::addColumn<QString>("numbers");
        // The end is past the closing parenthesis at index 12, and the numbers come back without
        // their blanks.
        QTest::newRow("spaces anywhere") << " ( 1,2 , 30 ) x" << qsizetype(3) << qsizetype(13) << "1,2,30";
        QTest::newRow("too few") << "(1, 2, 30)" << qsizetype(4) << qsizetype(-1) << "";
        QTest::newRow("leading zero") << "(1, 02, 3)" << qsizetype(1) << qsizetype(-1) << "";
        QTest::newRow("zero itself") << "(0)" << qsizetype(1) << qsizetype(3) << "0";
        // Any eighteen-digit number fits in a signed 64-bit integer.
        QTest::newRow("eighteen digits") << "(123456789012345678)" << qsizetype(1) << qsizetype(20) << "123456789012345678";
        // This number would fit in 64 bits too, but the limit goes by the count of digits, so
        // nineteen are refused.
        QTest::newRow("nineteen digits") << "(1234567890123456789)" << qsizetype(1) << qsizetype(-1) << "";
        QTest::newRow("sign") << "(1, -2)" << qsizetype(1) << qsizetype(-1) << "";
        QTest::newRow("full-width digit") << "(1, ２)" << qsizetype(1) << qsizetype(-1) << "";
        QTest::newRow("never closed") << "(1, 2" << qsizetype(1) << qsizetype(-1) << "";
    }
    void integerList()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, atLeast);
        QFETCH(qsizetype, end);
        QFETCH(QString, numbers);
        QString read;
        QCOMPARE(StatementScanner::integerListEnd(text, 0, atLeast, &read), end);
        // A refused list must leave the output empty, even where valid numbers came before the
        // refused one.
        QCOMPARE(read, numbers);
    }
};

// The scanner works on texts alone, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestStatementScanner)
#include "tst_StatementScanner.moc"
