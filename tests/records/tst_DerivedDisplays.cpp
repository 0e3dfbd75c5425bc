#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "law/LawKind.h"
#include "records/ExaminationDeadlineDisplay.h"
#include "records/LawLayout.h"
#include "records/NextDeadlines.h"
#include "records/PriorityCaptions.h"
#include "records/StatusLine.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestDerivedDisplays : public QObject
{
    Q_OBJECT

private slots:
    void statusLine_data()
    {
        QTest::addColumn<QStringList>("fields"); // number, publication, examination, registration, disposition
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("mark");
        QTest::newRow("empty application") << QStringList{"", "", "", "", ""} << "" << 0xFFFFFFu;
        QTest::newRow("filed") << QStringList{"特願2003-1", "", "", "", ""} << "出願" << 0x0000FFu;
        QTest::newRow("published") << QStringList{"特願2003-1", "2004/1/1", "", "", ""} << "出願 - 公開" << 0x00FF00u;
        QTest::newRow("examination requested") << QStringList{"特願2003-1", "2004/1/1", "2005/1/1", "", ""}
                                               << "出願 - 公開　- 審査請求中" << 0x00FFFFu;
        QTest::newRow("registered") << QStringList{"特願2003-1", "2004/1/1", "2005/1/1", "2006/1/1", ""}
                                    << "出願 - 公開　- 審査請求　- 登録　- 年金納付中" << 0xFFFF00u;
        QTest::newRow("disposed") << QStringList{"特願2003-1", "2004/1/1", "2005/1/1", "2006/1/1", "拒絶"}
                                  << "出願 - 公開　- 審査請求　- 登録　- 処分" << 0xFF0000u;
        QTest::newRow("request without number") << QStringList{"", "", "2005/1/1", "", ""} << "　- 審査請求中" << 0x00FFFFu;
    }
    void statusLine()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        QFETCH(quint32, mark);
        const StatusLine::Result r = StatusLine::of({fields[0], fields[1], fields[2], fields[3], fields[4]});
        QCOMPARE(r.text, text);
        QVERIFY(r.mark.has_value());
        QCOMPARE(*r.mark, mark);
    }

    void dispositionAloneIsRed()
    {
        const StatusLine::Result r = StatusLine::of({"", "", "", "", "取下"});
        QCOMPARE(r.text, QStringLiteral("　- 処分"));
        QCOMPARE(*r.mark, 0xFF0000u);
    }

    void lawLayout_data()
    {
        QTest::addColumn<QString>("law");
        QTest::addColumn<QString>("applicant");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("examination");
        QTest::newRow("特許願") << "特許願" << "特許出願人" << false << true;
        QTest::newRow("実用新案登録願") << "実用新案登録願" << "実用新案登録出願人" << false << false;
        QTest::newRow("意匠登録願") << "意匠登録願" << "意匠登録出願人" << false << false;
        QTest::newRow("商標登録願") << "商標登録願" << "商標登録出願人" << true << false;
        QTest::newRow("外国商標登録") << "外国商標登録" << "商標登録出願人" << true << false;
        QTest::newRow("外国特許") << "外国特許" << "特許出願人" << false << true;
    }
    void lawLayout()
    {
        QFETCH(QString, law);
        QFETCH(QString, applicant);
        QFETCH(bool, covered);
        QFETCH(bool, examination);
        const LawLayout layout = LawLayout::forKind(lawKindOf(law));
        QCOMPARE(layout.applicantCaption, applicant);
        QCOMPARE(layout.coverInventorAndTitle, covered);
        QCOMPARE(layout.examinationRequestShown, examination);
    }

    void priorityCaptions()
    {
        QCOMPARE(PriorityCaptions::forForm(QStringLiteral("変更")).dateCaption, QStringLiteral("原出願の出願日"));
        QCOMPARE(PriorityCaptions::forForm(QStringLiteral("分割")).numberCaption, QStringLiteral("原出願の出願番号"));
        QCOMPARE(PriorityCaptions::forForm(QStringLiteral("優先権主張")).dateCaption, QStringLiteral("先の出願日"));
        QVERIFY(PriorityCaptions::forForm(QStringLiteral("通常")).dateCaption.isEmpty());
        QVERIFY(PriorityCaptions::forForm(QStringLiteral("通常")).numberCaption.isEmpty());
    }

    // The rule the window counts the 審査請求期限日 by, and each refusal it shows instead.
    void examinationDeadline_data()
    {
        QTest::addColumn<QString>("filing");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("original"); // 優先日
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("title");
        const QString harvelon = QStringLiteral("Harvelon");
        QTest::newRow("patent application") << "2004/2/29" << "" << "2019/1/10" << "2007/2/28" << "計算の根拠: 出願日から3年" << "" << "";
        QTest::newRow("closed last day") << "2022/5/3" << "優先権主張" << "2021/5/3" << "2025/5/7"
                                         << "計算の根拠: 出願日から3年。5/3〜5/6は閉庁日のため 5/7(水)" << "" << "";
        QTest::newRow("divisional from its original")
            << "2025/4/3" << "分割" << "2023/1/10" << "2026/1/13" << "計算の根拠: 原出願の出願日から3年。1/10〜1/12は閉庁日のため 1/13(火)" << "" << "";
        QTest::newRow("divisional without the original's date")
            << "2025/4/3" << "変更" << "" << "" << ""
            << "変更出願の審査請求期限日は原出願の出願日から数えます。優先日に原出願の出願日を入力してください。" << "計算できません";
        QTest::newRow("no filing date") << "" << "分割" << "2023/1/10" << "" << "" << "出願日が入力されていないため計算できません。" << harvelon;
        QTest::newRow("filing date not a date")
            << "2004/2/30" << "" << "" << "" << "" << "出願日「2004/2/30」は日付ではないため計算できません。" << harvelon;
        QTest::newRow("past the last year") << "9998/1/1" << "" << "" << "" << "" << "出願日「9998/1/1」からは期限日を計算できません。" << harvelon;
    }
    void examinationDeadline()
    {
        QFETCH(QString, filing);
        QFETCH(QString, form);
        QFETCH(QString, original);
        QFETCH(QString, deadline);
        QFETCH(QString, rule);
        QFETCH(QString, refusal);
        QFETCH(QString, title);
        const ExaminationDeadlineDisplay shown = ExaminationDeadlineDisplay::of(filing, form, original);
        QCOMPARE(shown.deadline, deadline);
        QCOMPARE(shown.rule, rule);
        QCOMPARE(shown.refusal, refusal);
        QCOMPARE(shown.refusalTitle, title);
        QCOMPARE(shown.counted(), refusal.isEmpty());
    }

    void nextDeadlines()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K'1"}, {"内容", "old"}, {"発生日", "2020/1/1"}, {"期限日", "2020/3/1"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K'1"}, {"内容", "latest"}, {"発生日", "2021/1/1"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "K'1"}, {"納付期限日", "2014/4/12"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "K'1"}, {"納付期限日", "2013/4/12"}});
        auto open = [](const QString &statement, const QString &table, const QString &docket) {
            QString error;
            return RowSet::open(Connection::name, {statement, table, QStringLiteral("rowid"), {docket}}, &error);
        };
        auto intermediate = open(NextDeadlines::intermediateStatement(), Schema::intermediate, QStringLiteral("K'1"));
        QVERIFY(intermediate);
        QCOMPARE(intermediate->count(), 2);
        const auto next = NextDeadlines::ofIntermediate(*intermediate);
        QVERIFY(next.deadline.isEmpty()); // the latest entry has no deadline
        QVERIFY(next.content.isEmpty());

        auto annuities = open(NextDeadlines::annuityStatement(), Schema::annuities, QStringLiteral("K'1"));
        const auto due = NextDeadlines::ofAnnuities(*annuities);
        QCOMPARE(due.dueDate, QStringLiteral("2014/4/12(土)"));
        QCOMPARE(due.currentRowKey, 1);

        auto none = open(NextDeadlines::intermediateStatement(), Schema::intermediate, QString());
        QCOMPARE(NextDeadlines::ofIntermediate(*none).deadline, QStringLiteral("中間処理はありません"));
        auto unpaid = open(NextDeadlines::annuityStatement(), Schema::annuities, QStringLiteral("other"));
        const auto nothing = NextDeadlines::ofAnnuities(*unpaid);
        QCOMPARE(nothing.dueDate, QStringLiteral("未納付です。"));
        QCOMPARE(nothing.currentRowKey, 0);
    }
};

QTEST_GUILESS_MAIN(TestDerivedDisplays)
#include "tst_DerivedDisplays.moc"
