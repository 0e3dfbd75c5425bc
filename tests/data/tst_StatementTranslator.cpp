/*
 * Checks how statements in the office engine's dialect are rewritten for SQLite and PostgreSQL, by
 * comparing the whole translated text. A table of statement pairs covers the default dialect:
 * dates, Between, IsNull, quoting and sorting. A second table runs the same long number lists
 * through both dialects. The remaining tests cover the refusal of a date that does not exist and
 * two helpers that build parts of a statement. No statement is executed here.
 */
#include "data/StatementTranslator.h"

#include <QtTest>

// Lets the dialect be stored in a QVariant, as a column of test data is. The macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(SqlDialect)

namespace {

// The numbers from first to last joined by separator, as a list in a statement.
QString numbers(int first, int last, const QString &separator = QStringLiteral(","))
{
    // Both ends are included, so 1 to 100 gives a hundred numbers; first above last gives an empty
    // text.
    QStringList list;
    for (int n = first; n <= last; ++n)
        list.append(QString::number(n));
    return list.join(separator);
}

} // namespace

class TestStatementTranslator : public QObject
{
    Q_OBJECT

private slots:
    void translates_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("plain") << "select * FROM 出願管理" << "select * FROM 出願管理";
        QTest::newRow("date range")
            << "出願日 Between #2024/1/5# AND #2024/4/5#" << "出願日 Between '2024-01-05' AND '2024-04-05'";
        // The office engine's Between takes its ends in either order.
        QTest::newRow("date range reversed")
            << "審査請求期限日 Between #2027/3/15# AND #2026/12/15#" << "審査請求期限日 Between '2026-12-15' AND '2027-03-15'";
        // Only the two ends change places. The keywords keep the spelling they were written in,
        // and the condition after the range is not drawn into it.
        QTest::newRow("date range reversed, more conditions")
            << "出願日 between #2024/4/5# and #2024/1/5# AND 四法 = 'x'" << "出願日 between '2024-01-05' and '2024-04-05' AND 四法 = 'x'";
        QTest::newRow("not between reversed")
            << "出願日 Not Between #2024/4/5# AND #2024/1/5#" << "出願日 Not Between '2024-01-05' AND '2024-04-05'";
        QTest::newRow("numbers reversed") << "出願ID Between 42 AND -3" << "出願ID Between -3 AND 42";
        QTest::newRow("numbers in order") << "出願ID Between 3 AND 42" << "出願ID Between 3 AND 42";
        // The order of columns and calls is not known while translating, so min and max leave it
        // to the engine for each row.
        QTest::newRow("ends the engine orders") << "a Between b AND Trim(c)" << "a Between min(b, Trim(c)) AND max(b, Trim(c))";
        // The double-quoted end also becomes an apostrophe-quoted text, since SQL reads double
        // marks as a name.
        QTest::newRow("quoted ends") << "x Between 'it''s' AND \"a\"" << "x Between min('it''s', 'a') AND max('it''s', 'a')";
        QTest::newRow("between without its AND") << "x Between 1" << "x Between 1";
        QTest::newRow("between in quotes untouched") << "備考 = 'Between #2024/4/5# AND 1'" << "備考 = 'Between #2024/4/5# AND 1'";
        // A date column compared with a text compares its shown form.
        QTest::newRow("date column like a text") << "出願日 Like '%2016/09%'" << "replace(出願日, '-', '/') Like '%2016/09%'";
        // The stored form is 2016-09-20 and the shown one 2016/09/20, so the hyphens are replaced
        // before comparing; a qualified name goes inside the call whole.
        QTest::newRow("date column equal to a text") << "Ord.出願日 = '2016/09/20'" << "replace(Ord.出願日, '-', '/') = '2016/09/20'";
        QTest::newRow("date column not like a text") << "処理日 not like \"%/01\"" << "replace(処理日, '-', '/') not like '%/01'";
        QTest::newRow("date column unequal to a text") << "処理日<>''" << "replace(処理日, '-', '/')<>''";
        // A date literal becomes the stored form itself, so the column stays bare here.
        QTest::newRow("date column with a date literal") << "出願日 = #2016/9/20#" << "出願日 = '2016-09-20'";
        // The character 日 in the pattern does not make this a date comparison; the column decides.
        QTest::newRow("text column like a text") << "内容 Like '%日%'" << "内容 Like '%日%'";
        QTest::newRow("date column in a condition's text") << "備考 = '出願日 = ''x'''" << "備考 = '出願日 = ''x'''";
        // Texts sort in Japanese order; the collation leaves numbers alone.
        QTest::newRow("order by a column") << "select 内容 FROM t ORDER BY 内容" << "select 内容 FROM t ORDER BY 内容 COLLATE JAPANESE";
        // Every term gets the collation, placed before its direction and before LIMIT. The quoted
        // comma inside Trim does not split the term, and blanks between the words stay.
        QTest::newRow("order by terms with directions")
            << "select * from t order  by a Desc, Trim(b, ','),1 asc LIMIT 5"
            << "select * from t order  by a COLLATE JAPANESE Desc, Trim(b, ',') COLLATE JAPANESE,1 COLLATE JAPANESE asc LIMIT 5";
        // The closing parenthesis ends the inner term, so the collation lands inside the subquery,
        // and the quoted order by is left alone.
        QTest::newRow("order by inside a subquery")
            << "select * from (select a from t order by a) where b = 'order by x'"
            << "select * from (select a from t order by a COLLATE JAPANESE) where b = 'order by x'";
        // The comparison with True disappears together with the call, and the parentheses keep the
        // test in one piece among its neighbours.
        QTest::newRow("IsNull True") << " AND IsNull(審査請求日) = True" << " AND (審査請求日 IS NULL)";
        QTest::newRow("IsNull False") << "IsNull(処理日)=False" << "(処理日 IS NOT NULL)";
        QTest::newRow("IsNull of a function") << "IsNull(Trim(備考)) = True" << "(Trim(備考) IS NULL)";
        QTest::newRow("IsNull of nested functions") << "IsNull(Trim(Mid(x, 2)))=False AND y=1"
                                                    << "(Trim(Mid(x, 2)) IS NOT NULL) AND y=1";
        QTest::newRow("IsNull with a quoted parenthesis") << "IsNull(Replace(備考, ')', '')) = True"
                                                          << "(Replace(備考, ')', '') IS NULL)";
        // Without a comparison IsNull counts as True, and the inner call is translated within the
        // argument of the outer one.
        QTest::newRow("IsNull inside IsNull") << "IsNull(IIf(IsNull(a) = True, b, c))" << "(IIf((a IS NULL), b, c) IS NULL)";
        QTest::newRow("IsNull of a date range") << "IsNull(Trim(出願日)) = True OR 出願日 Between #2024/1/5# AND #2024/4/5#"
                                                << "(Trim(出願日) IS NULL) OR 出願日 Between '2024-01-05' AND '2024-04-05'";
        // With no closing parenthesis the call stays as written, and only the constant True
        // becomes 1, as it does after a function that is not IsNull.
        QTest::newRow("IsNull never closed") << "IsNull(Trim(x) = True" << "IsNull(Trim(x) = 1";
        // The stretch between the two hash signs crosses quote marks, so it is not taken for a
        // date literal.
        QTest::newRow("hash pair split by quotes") << "a = '#' AND b = '#'" << "a = '#' AND b = '#'";
        QTest::newRow("IsNull as part of a word") << "MyIsNull(x) = True" << "MyIsNull(x) = 1";
        QTest::newRow("like kept") << "特許出願人 Like '%山田%'" << "特許出願人 Like '%山田%'";
        QTest::newRow("hash inside quotes untouched") << "内容 Like '%#2024/1/5#%'" << "内容 Like '%#2024/1/5#%'";
        QTest::newRow("IsNull inside quotes untouched") << "備考 = 'IsNull(x) = True'" << "備考 = 'IsNull(x) = True'";
        // The literal stands on the left of its comparison, and the leap day of 2020 has to be
        // accepted as a real date.
        QTest::newRow("doubled apostrophe kept") << "整理番号 = 'P''01' AND #2020/2/29#=x"
                                                 << "整理番号 = 'P''01' AND '2020-02-29'=x";
        // Changing the enclosing marks means the apostrophe inside has to be doubled, or the text
        // would end after it.
        QTest::newRow("double-quoted text") << "内容 = \"it's\"" << "内容 = 'it''s'";
        QTest::newRow("in list") << "出願ID In(3,17,42)" << "出願ID In(3,17,42)";
        QTest::newRow("distinct kept") << "select distinct(出願ID), ord.整理番号" << "select distinct(出願ID), ord.整理番号";
    }
    void translates()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QString error;
        // Called without a dialect, so these rows describe the default translation.
        QCOMPARE(StatementTranslator::translate(jet, &error), sqlite);
        QVERIFY(error.isEmpty());
    }

    void longIntegerLists_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<SqlDialect>("dialect");
        QTest::addColumn<QString>("translated");
        // A hundred numbers is the shortest list that becomes one value; the ninety-nine below
        // stay a plain list.
        const QString hundred = numbers(1, 100);
        // Each engine gets the list as a single quoted text that it unpacks into rows itself: a
        // JSON array for SQLite, a bigint array for PostgreSQL.
        const QString onFile = QStringLiteral("出願ID In (SELECT value FROM json_each('[%1]'))");
        const QString onServer = QStringLiteral("出願ID In (SELECT unnest('{%1}'::bigint[]))");
        for (const SqlDialect dialect : {SqlDialect::Sqlite, SqlDialect::Postgres}) {
            const QString &value = dialect == SqlDialect::Sqlite ? onFile : onServer;
            const char *engine = dialect == SqlDialect::Sqlite ? "file" : "server";
            QTest::addRow("%s: a hundred numbers", engine) << "出願ID In(" + hundred + ")" << dialect << value.arg(hundred);
            // The numbers lose their blanks, while the keyword keeps its spelling. The expected
            // text is therefore changed from In to IN.
            QTest::addRow("%s: spaces between the numbers left out", engine)
                << "出願ID IN ( " + numbers(1, 100, QStringLiteral(" , ")) + " ) AND x = 1" << dialect
                << value.arg(hundred).replace(QStringLiteral("In ("), QStringLiteral("IN (")) + " AND x = 1";
            QTest::addRow("%s: Not kept before the list", engine)
                << "出願ID Not In(" + hundred + ")" << dialect << value.arg(hundred).replace(QStringLiteral("In ("), QStringLiteral("Not In ("));
            QTest::addRow("%s: ninety-nine numbers kept", engine) << "出願ID In(" + numbers(1, 99) + ")" << dialect
                                                                 << "出願ID In(" + numbers(1, 99) + ")";
            // The list has 101 elements, so its length would qualify; one element that is not a
            // plain number keeps the whole list as written. The cases after it work the same way.
            QTest::addRow("%s: a number with a leading zero keeps the list", engine)
                << "出願ID In(007," + hundred + ")" << dialect << "出願ID In(007," + hundred + ")";
            QTest::addRow("%s: a signed number keeps the list", engine)
                << "出願ID In(-1," + hundred + ")" << dialect << "出願ID In(-1," + hundred + ")";
            QTest::addRow("%s: full-width digits keep the list", engine)
                << "出願ID In(１," + hundred + ")" << dialect << "出願ID In(１," + hundred + ")";
            // The first number has nineteen digits, one more than the scanner's integer list
            // accepts.
            QTest::addRow("%s: nineteen digits keep the list", engine)
                << "出願ID In(1000000000000000000," + hundred + ")" << dialect << "出願ID In(1000000000000000000," + hundred + ")";
            QTest::addRow("%s: a quoted element keeps the list", engine)
                << "出願ID In('1'," + hundred + ")" << dialect << "出願ID In('1'," + hundred + ")";
            QTest::addRow("%s: a list never closed is kept", engine) << "出願ID In(" + hundred << dialect << "出願ID In(" + hundred;
            // The quoted list stays as it is, but this compares a text column with a text, so both
            // sides are expected in the folded form of the dialect.
            QTest::addRow("%s: inside quotes untouched", engine)
                << "備考 = 'x In(" + hundred + ")'" << dialect
                << SqlDialects::folded(QStringLiteral("備考"), dialect) + " = " + SqlDialects::folded("'x In(" + hundred + ")'", dialect);
            // Join ends in the letters of the keyword and is followed by a parenthesis, so only
            // the check for a whole word keeps it out.
            QTest::addRow("%s: In as part of a word", engine) << "Join(" + hundred + ")" << dialect << "Join(" + hundred + ")";
        }
    }
    void longIntegerLists()
    {
        QFETCH(QString, jet);
        QFETCH(SqlDialect, dialect);
        QFETCH(QString, translated);
        QString error;
        QCOMPARE(StatementTranslator::translate(jet, &error, dialect), translated);
        QVERIFY(error.isEmpty());
    }

    void refusesImpossibleDateLiteral()
    {
        QString error;
        // February has no 30th, so the whole statement is refused: the result is empty, and the
        // message repeats the date as it was typed.
        QVERIFY(StatementTranslator::translate(QStringLiteral("出願日 = #2026/2/30#"), &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("2026/2/30")));
    }

    void leadingColumnGoesAfterDistinct()
    {
        // DISTINCT has to follow SELECT directly, so the new column goes after it. The parentheses
        // around 出願ID then enclose only that column.
        QCOMPARE(StatementTranslator::withLeadingColumn(QStringLiteral("select distinct(出願ID), x FROM t"), QStringLiteral("Ord.rowid AS i")),
                 QStringLiteral("select distinct Ord.rowid AS i, (出願ID), x FROM t"));
        QCOMPARE(StatementTranslator::withLeadingColumn(QStringLiteral("select * FROM t"), QStringLiteral("rowid AS i")),
                 QStringLiteral("select rowid AS i, * FROM t"));
    }

    void quotedDoublesApostrophes()
    {
        // Each of the two apostrophes is doubled and a pair encloses the result, so the text can
        // be put into a statement as one literal.
        QCOMPARE(StatementTranslator::quoted(QStringLiteral("O'Brien's")), QStringLiteral("'O''Brien''s'"));
    }
};

QTEST_GUILESS_MAIN(TestStatementTranslator)
#include "tst_StatementTranslator.moc"
