#include "data/StatementTranslator.h"

#include <QtTest>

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
        QTest::newRow("IsNull True") << " AND IsNull(審査請求日) = True" << " AND (審査請求日 IS NULL)";
        QTest::newRow("IsNull False") << "IsNull(処理日)=False" << "(処理日 IS NOT NULL)";
        QTest::newRow("IsNull of a function") << "IsNull(Trim(備考)) = True" << "(Trim(備考) IS NULL)";
        QTest::newRow("IsNull of nested functions") << "IsNull(Trim(Mid(x, 2)))=False AND y=1"
                                                    << "(Trim(Mid(x, 2)) IS NOT NULL) AND y=1";
        QTest::newRow("IsNull with a quoted parenthesis") << "IsNull(Replace(備考, ')', '')) = True"
                                                          << "(Replace(備考, ')', '') IS NULL)";
        QTest::newRow("IsNull inside IsNull") << "IsNull(IIf(IsNull(a) = True, b, c))" << "(IIf((a IS NULL), b, c) IS NULL)";
        QTest::newRow("IsNull of a date range") << "IsNull(Trim(出願日)) = True OR 出願日 Between #2024/1/5# AND #2024/4/5#"
                                                << "(Trim(出願日) IS NULL) OR 出願日 Between '2024-01-05' AND '2024-04-05'";
        QTest::newRow("IsNull never closed") << "IsNull(Trim(x) = True" << "IsNull(Trim(x) = 1";
        QTest::newRow("hash pair split by quotes") << "a = '#' AND b = '#'" << "a = '#' AND b = '#'";
        QTest::newRow("IsNull as part of a word") << "MyIsNull(x) = True" << "MyIsNull(x) = 1";
        QTest::newRow("like kept") << "特許出願人 Like '%山田%'" << "特許出願人 Like '%山田%'";
        QTest::newRow("hash inside quotes untouched") << "内容 Like '%#2024/1/5#%'" << "内容 Like '%#2024/1/5#%'";
        QTest::newRow("IsNull inside quotes untouched") << "備考 = 'IsNull(x) = True'" << "備考 = 'IsNull(x) = True'";
        QTest::newRow("doubled apostrophe kept") << "整理番号 = 'P''01' AND #2020/2/29#=x"
                                                 << "整理番号 = 'P''01' AND '2020-02-29'=x";
        QTest::newRow("double-quoted text") << "内容 = \"it's\"" << "内容 = 'it''s'";
        QTest::newRow("in list") << "出願ID In(3,17,42)" << "出願ID In(3,17,42)";
        QTest::newRow("distinct kept") << "select distinct(出願ID), ord.整理番号" << "select distinct(出願ID), ord.整理番号";
    }
    void translates()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QString error;
        QCOMPARE(StatementTranslator::translate(jet, &error), sqlite);
        QVERIFY(error.isEmpty());
    }

    void refusesImpossibleDateLiteral()
    {
        QString error;
        QVERIFY(StatementTranslator::translate(QStringLiteral("出願日 = #2026/2/30#"), &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("2026/2/30")));
    }

    void leadingColumnGoesAfterDistinct()
    {
        QCOMPARE(StatementTranslator::withLeadingColumn(QStringLiteral("select distinct(出願ID), x FROM t"), QStringLiteral("Ord.rowid AS i")),
                 QStringLiteral("select distinct Ord.rowid AS i, (出願ID), x FROM t"));
        QCOMPARE(StatementTranslator::withLeadingColumn(QStringLiteral("select * FROM t"), QStringLiteral("rowid AS i")),
                 QStringLiteral("select rowid AS i, * FROM t"));
    }

    void quotedDoublesApostrophes()
    {
        QCOMPARE(StatementTranslator::quoted(QStringLiteral("O'Brien's")), QStringLiteral("'O''Brien''s'"));
    }
};

QTEST_GUILESS_MAIN(TestStatementTranslator)
#include "tst_StatementTranslator.moc"
