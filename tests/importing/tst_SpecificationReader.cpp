/*
 * Checks how SpecificationReader turns the 【…】 items of a filing document into record columns, a
 * law kind and messages. Most cases pass a file to Extraction_from_meisai; a few hand text
 * straight to readText, where no file is needed. Expected columns are written as "column=text"
 * strings that verifyFields takes apart, and verifyUntouched covers columns that must stay
 * unfilled. The law kind named by the document steers much of the outcome: which names are read,
 * whether claims are counted and how a special note is classed. The last tests cover failed dates,
 * damaged bytes, a missing file and UTF-8 input.
 */
#include "ShiftJisDocument.h"

#include "importing/ImportedRecord.h"
#include "importing/SpecificationReader.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kNoLaw = QStringLiteral("四法を特定できません！");

// "column=text" for each column the record must hold.
void verifyFields(const ImportedRecord &record, const QStringList &expected)
{
    for (const QString &entry : expected) {
        // Splits at the first '=', so the text may hold further ones. An entry that ends in '=',
        // such as "請求項数=", asks for a column that was filled with an empty string.
        const qsizetype at = entry.indexOf(u'=');
        const QString column = entry.left(at);
        // Membership is checked before the value, since an unfilled column could otherwise pass
        // for an empty one. A failed check returns from this helper alone; the calling test goes
        // on, already marked as failed.
        QVERIFY2(record.filledColumns().contains(column), qPrintable(column));
        QCOMPARE(record.field(column), entry.mid(at + 1));
    }
}

void verifyUntouched(const ImportedRecord &record, const QStringList &columns)
{
    for (const QString &column : columns)
        QVERIFY2(!record.filledColumns().contains(column), qPrintable(column + QStringLiteral(" = ") + record.field(column)));
}

// Reduces the messages to their texts in order, so one list comparison checks wording, count and
// sequence together.
QStringList messageTexts(const ImportedRecord &record)
{
    QStringList texts;
    for (const Messages::Message &message : record.messages())
        texts.append(message.text);
    return texts;
}

} // namespace

class TestSpecificationReader : public QObject
{
    Q_OBJECT

private slots:
    void readsFilingDocuments_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("fields");
        // Law kinds travel as int and are cast to LawKind when compared. In these tables 1 goes
        // with 特許願, 2 with 実用新案登録願, 3 with 意匠登録願, 4 with 商標登録願, and 0 with a record that has no
        // law.
        QTest::addColumn<int>("lawKind");

        // Two inventors are joined with ", " while two classification codes are joined with a
        // space.
        QTest::newRow("patent, <BR> at every line end, two inventors and one applicant")
            << "patent_br.htm"
            << QStringList{"四法=特許願", "分類=通常", "整理番号=P-1234", "請求項数=3",
                           "発明者=特許　太郎, 実用　花子", "特許出願人=ハーベロン工業株式会社",
                           "発明の名称=紙送り装置", "国際分類=A11B 1/11 A11B 2/11"}
            << 1;
        // The priority date of this claim is kept as the document writes it, 2002年 3月15日. The date
        // of an original application, as in the next row, is converted to the yyyy/MM/dd form
        // instead.
        QTest::newRow("patent inside <PRE>, LF only, full-width docket number, priority claim")
            << "patent_pre.htm"
            << QStringList{"四法=特許願", "分類=優先権主張", "整理番号=P-2002-US", "請求項数=1",
                           "発明者=発明　一郎", "特許出願人=エイチブイ　インコーポレイテッド",
                           "発明の名称=検索方法", "国際分類=G06F 17/30", "先の出願番号=60/123456",
                           "優先日=2002年 3月15日"}
            << 1;
        QTest::newRow("utility model as plain text, converted application")
            << "utility.txt"
            << QStringList{"四法=実用新案登録願", "分類=変更", "整理番号=U-0007", "請求項数=2",
                           "発明者=考案　三郎", "特許出願人=株式会社ハーベロン", "発明の名称=書類ばさみ",
                           "国際分類=B65H 5/06", "先の出願番号=特願２０２５－０１２３４５", "優先日=2025/01/20",
                           "備考=特許法第４６条第１項の規定による実用新案登録出願への変更　実用新案法第１０条第１項"}
            << 2;
    }
    void readsFilingDocuments()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, fields);
        QFETCH(int, lawKind);
        const QString path = QStringLiteral(HARVELON_FIXTURES "/importing/") + fileName;
        // The record starts as a patent, so the utility-model row also proves that the document's
        // own law replaces the one in effect.
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY2(SpecificationReader::Extraction_from_meisai(path, record, &error), qPrintable(error));
        verifyFields(record, fields);
        QCOMPARE(record.field(QStringLiteral("リンク先")), path);
        QCOMPARE(record.lawKind(), LawKind(lawKind));
        QVERIFY(record.messages().isEmpty());
        QVERIFY(record.examinationButtonEnabled());
    }

    void readsEdgeCases_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("lawKindBefore");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("untouched");
        QTest::addColumn<int>("lawKindAfter");
        QTest::addColumn<QStringList>("messages");

        // Ten fields without an item push 書類名 out of the part of the document where the law is
        // looked for.
        const QStringList filler(10, QStringLiteral("<P>"));
        // Law 2 is in effect while names are read, so 【考案者】 supplies the inventor and 【発明者】 is
        // passed over. 書類名 is still found later and sets the law to 1, yet the message about the
        // missing law remains.
        QTest::newRow("no 書類名 in the first ten fields: read under the law in effect")
            << filler + QStringList{"【書類名】　特許願", "【考案者】", "　【氏名】　考案　一", "【発明者】", "　【氏名】　発明　一"}
            << 2 << QStringList{"四法=特許願", "発明者=考案　一"} << QStringList{} << 1 << QStringList{kNoLaw};
        // With law 0 the docket number is not read even though it is there. 分類 and 請求項数 are
        // written all the same, the count as an empty string despite the claim in the text.
        QTest::newRow("no law at all: no marker pass runs")
            << QStringList{"【整理番号】　X-1<BR>", "【請求項１】"} << 0
            << QStringList{"分類=通常", "請求項数="} << QStringList{"整理番号", "四法"} << 0 << QStringList{kNoLaw};
        QTest::newRow("claims 1 to 5")
            << QStringList{"【書類名】特許願", "【請求項１】", "【請求項２】", "【請求項３】", "【請求項４】", "【請求項５】"}
            << 1 << QStringList{"請求項数=5"} << QStringList{} << 1 << QStringList{};
        QTest::newRow("請 after two 【 is not counted")
            << QStringList{"【書類名】特許願", "【【請求項】", "【請求項１】"}
            << 1 << QStringList{"請求項数=1"} << QStringList{} << 1 << QStringList{};
        // The count is written empty rather than as 1 or 0, and 【意匠に係る物品】 supplies the 発明の名称
        // column.
        QTest::newRow("design counts no claims")
            << QStringList{"【書類名】　意匠登録願", "【請求項１】", "【意匠に係る物品】　椅子"}
            << 1 << QStringList{"請求項数=", "発明の名称=椅子"} << QStringList{} << 3 << QStringList{};
        QTest::newRow("docket number with <BR>")
            << QStringList{"【書類名】　特許願<BR>", "【整理番号】　　P-1234<BR>"}
            << 1 << QStringList{"整理番号=P-1234"} << QStringList{} << 1 << QStringList{};
        // Tags in front of the item do not hide it, and the value ends before the '<' of the
        // closing tag.
        QTest::newRow("value ending in </TD> keeps no stray <")
            << QStringList{"【書類名】　特許願", "<TR><TD>【国際特許分類】H01L 21/00</TD>"}
            << 1 << QStringList{"国際分類=H01L 21/00"} << QStringList{} << 1 << QStringList{};
        QTest::newRow("full-width docket number with katakana")
            << QStringList{"【書類名】　特許願", "【整理番号】　ＡＢ－１２　パテント"}
            << 1 << QStringList{"整理番号=AB-12 ﾊﾟﾃﾝﾄ"} << QStringList{} << 1 << QStringList{};
        // Two dates are present and the one under 【原出願の表示】 counts: 平成１４年 is 1988 + 14 = 2002, so
        // 優先日 is 2002/04/01 and not the filing date in 2003.
        QTest::newRow("patent special note with ４４条: divisional")
            << QStringList{"【書類名】　特許願", "【整理番号】　D-1",
                           "【特記事項】　特許法第４４条第１項の規定による特許出願", "【提出日】　平成１５年　３月１０日",
                           "【原出願の表示】", "　【出願番号】　特願２００２－０００１１１", "　【出願日】　平成１４年　４月　１日"}
            << 1
            << QStringList{"分類=分割", "備考=特許法第４４条第１項の規定による特許出願",
                           "先の出願番号=特願２００２－０００１１１", "優先日=2002/04/01"}
            << QStringList{} << 1 << QStringList{};
        // 提出日 and あて先 both stand between the note and the original application and must be skipped
        // over. 令和６年 is 2018 + 6 = 2024, a leap year, so 29 February is a valid date. The
        // classification after it must still be read.
        QTest::newRow("divisional in the usual order: 提出日 and あて先 before the original application")
            << QStringList{"【書類名】　特許願", "【整理番号】　D-2",
                           "【特記事項】　特許法第４４条第１項の規定による特許出願", "【提出日】　令和　８年　５月１２日",
                           "【あて先】　　　　特許庁長官殿", "【原出願の表示】", "　【出願番号】　特願２０２４－０１２３４５",
                           "　【出願日】　令和　６年　２月２９日", "【国際特許分類】　H01L 21/00"}
            << 1
            << QStringList{"分類=分割", "先の出願番号=特願２０２４－０１２３４５", "優先日=2024/02/29", "国際分類=H01L 21/00"}
            << QStringList{} << 1 << QStringList{};
        QTest::newRow("design special note with １０条: divisional")
            << QStringList{"【書類名】　意匠登録願", "【特記事項】　意匠法第１０条の２第１項の規定による意匠登録出願",
                           "【提出日】", "【原出願の表示】", "　【出願番号】　意願２０２０－０００２２２",
                           "　【出願日】　令和　２年　２月　３日"}
            << 1 << QStringList{"分類=分割", "先の出願番号=意願２０２０－０００２２２", "優先日=2020/02/03"}
            << QStringList{} << 3 << QStringList{};
        // The same １０条 that makes a design application divisional in the row above makes a utility
        // model a converted one, so the law has to be known before the note is classed. A western
        // date is accepted too and padded from 2020/3/4 to 2020/03/04.
        QTest::newRow("utility-model special note with １０条: converted")
            << QStringList{"【書類名】　実用新案登録願", "【特記事項】　実用新案法第１０条第１項の規定による出願",
                           "【提出日】", "【原出願の表示】", "　【出願番号】　特願２０２０－０００３３３",
                           "　【出願日】　2020/3/4"}
            << 1 << QStringList{"分類=変更", "先の出願番号=特願２０２０－０００３３３", "優先日=2020/03/04"}
            << QStringList{} << 2 << QStringList{};
        // When no original application follows, its number and date are written as empty strings
        // and the read succeeds. An 出願日 item that is present but blank fails instead, as the
        // failure rows further down show.
        QTest::newRow("special note cut off by the end of the document")
            << QStringList{"【書類名】　特許願", "【特記事項】　特許法第４４条", "【提出日】"}
            << 1 << QStringList{"分類=分割", "先の出願番号=", "優先日="} << QStringList{} << 1 << QStringList{};
        // The note mentions １０条, but for a trademark it is neither copied to 備考 nor used to class
        // the application, which stays 通常. The applicant under 【商標登録出願人】 goes into the same column
        // as a patent applicant.
        QTest::newRow("trademark: no special-note pass, no claims")
            << QStringList{"【書類名】　商標登録願", "【特記事項】　意匠法第１０条", "【商標登録出願人】",
                           "　【氏名又は名称】　商標　花子", "【請求項１】"}
            << 1 << QStringList{"分類=通常", "特許出願人=商標　花子", "請求項数="} << QStringList{"備考"} << 4
            << QStringList{};
        // The next item, 【代理人】, ends the applicant's part. Without a name there the column stays
        // unfilled, which differs from being filled with an empty string.
        QTest::newRow("applicant without 氏名又は名称")
            << QStringList{"【書類名】　特許願", "【特許出願人】", "　【識別番号】　000000001", "【代理人】"}
            << 1 << QStringList{} << QStringList{"特許出願人"} << 1 << QStringList{};
        // The comma ends the applicant's name, while the ideographic space inside the inventor's
        // name does not. 氏名又は名称 is also accepted for an inventor, next to the plain 氏名 of other
        // rows.
        QTest::newRow("name with an ASCII comma is cut")
            << QStringList{"【書類名】　特許願", "【特許出願人】", "　【氏名又は名称】　Harvelon, Inc.",
                           "【発明者】", "　【氏名又は名称】　兼務　一"}
            << 1 << QStringList{"特許出願人=Harvelon", "発明者=兼務　一"} << QStringList{} << 1 << QStringList{};
        QTest::newRow("empty document")
            << QStringList{} << 1 << QStringList{"分類=通常", "請求項数="} << QStringList{"四法", "整理番号"} << 1
            << QStringList{kNoLaw};
    }
    void readsEdgeCases()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, lawKindBefore);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, untouched);
        QFETCH(int, lawKindAfter);
        QFETCH(QStringList, messages);

        QTemporaryDir dir;
        const QString path = ShiftJisDocument::write(dir.path(), QStringLiteral("明細書.htm"), lines);
        QVERIFY(!path.isEmpty());
        // The braces matter: with parentheses this line would declare a function taking a
        // parameter named lawKindBefore, not a record.
        ImportedRecord record{LawKind(lawKindBefore)};
        QString error;
        QVERIFY2(SpecificationReader::Extraction_from_meisai(path, record, &error), qPrintable(error));
        verifyFields(record, fields);
        verifyUntouched(record, untouched);
        QCOMPARE(record.field(QStringLiteral("リンク先")), path);
        QCOMPARE(record.lawKind(), LawKind(lawKindAfter));
        QCOMPARE(messageTexts(record), messages);
        QVERIFY(record.examinationButtonEnabled());
    }

    // 審判請求書 names none of the four laws, so the message is raised, but the read succeeds and the
    // unknown name is still stored in 四法.
    void unknownLawMessageHasItsTitleAndNoIcon()
    {
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(SpecificationReader::readText(QStringLiteral("【書類名】　審判請求書"), QStringLiteral("a.htm"), record, &error));
        QCOMPARE(record.messages().size(), 1);
        const Messages::Message message = record.messages().first();
        QCOMPARE(message.title, QStringLiteral("html書式エラー"));
        QCOMPARE(message.icon, Messages::Icon::None);
        QCOMPARE(message.buttons, Messages::Buttons::Ok);
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("審判請求書"));
    }

    // The error must help the user find the spot: it quotes the text that is no date, or names the
    // item when there is nothing to quote. Ideographic spaces and a <BR> count as nothing.
    void noteDateThatIsNoDateFailsAndKeepsWhatWasFilled_data()
    {
        QTest::addColumn<QString>("dateItem");
        QTest::addColumn<QString>("errorWords");
        QTest::newRow("not a date") << QStringLiteral("【出願日】　不明") << QStringLiteral("不明");
        QTest::newRow("empty item") << QStringLiteral("【出願日】") << QStringLiteral("出願日");
        QTest::newRow("only padding") << QStringLiteral("　【出願日】　　<BR>") << QStringLiteral("出願日");
    }
    void noteDateThatIsNoDateFailsAndKeepsWhatWasFilled()
    {
        QFETCH(QString, dateItem);
        QFETCH(QString, errorWords);
        // The date item is put in after the docket number, the note and the earlier number, so
        // those three are already stored when the conversion fails.
        const QString text = QStringLiteral("【書類名】　特許願\r\n【整理番号】　F-1\r\n【特記事項】　特許法第４４条\r\n"
                                            "【提出日】\r\n【原出願の表示】\r\n【出願番号】　特願\r\n")
            + dateItem + QStringLiteral("\r\n【国際特許分類】　H01L 21/00\r\n");
        ImportedRecord record(LawKind::Patent);
        // A date is set beforehand because an unfilled column could not show whether the failure
        // had cleared it.
        record.setField(QStringLiteral("優先日"), QStringLiteral("2001/01/01"));
        QString error;
        QVERIFY(!SpecificationReader::readText(text, QStringLiteral("a.htm"), record, &error));
        QVERIFY2(error.contains(errorWords), qPrintable(error));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("F-1"));
        QCOMPARE(record.field(QStringLiteral("分類")), QStringLiteral("分割"));
        QCOMPARE(record.field(QStringLiteral("先の出願番号")), QStringLiteral("特願"));
        // What the record held stays: the failure clears nothing.
        QCOMPARE(record.field(QStringLiteral("優先日")), QStringLiteral("2001/01/01"));
        QVERIFY(!record.examinationButtonEnabled());
    }

    void damagedDocumentIsReadWithAWarning()
    {
        QTemporaryDir dir;
        // The text is encoded in two pieces so that the 0xFF byte falls between whole characters.
        // It must come back as a single U+FFFD with 装 and 置 intact on either side.
        const QByteArray bytes = JapaneseText::encodeCp932(QStringLiteral("【書類名】　特許願\r\n【発明の名称】　装"))
            + "\xFF" + JapaneseText::encodeCp932(QStringLiteral("置\r\n"));
        const QString path = ShiftJisDocument::writeBytes(dir.path(), QStringLiteral("明細書.htm"), bytes);
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY2(SpecificationReader::Extraction_from_meisai(path, record, &error), qPrintable(error));
        QCOMPARE(record.field(QStringLiteral("発明の名称")), QStringLiteral("装\uFFFD置"));
        QCOMPARE(record.messages().size(), 1);
        QVERIFY(record.messages().first().text.contains(path));
        QCOMPARE(record.messages().first().icon, Messages::Icon::Warning);
    }

    void missingDocumentFails()
    {
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(!SpecificationReader::Extraction_from_meisai(QStringLiteral("/nonexistent/明細書.htm"), record, &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/明細書.htm")));
        // Nothing is stored when the file cannot be read, not even the link in リンク先, which a
        // successful read fills with the path.
        QVERIFY(record.filledColumns().isEmpty());
    }

    void readsUtf8Documents_data()
    {
        QTest::addColumn<QByteArray>("head");
        // The mark must be the very first bytes of the file, which is why head is put before the
        // encoded text.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("charset declaration") << QByteArray("<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n");
    }
    void readsUtf8Documents()
    {
        QFETCH(QByteArray, head);
        QTemporaryDir dir;
        const QString path = ShiftJisDocument::writeBytes(
            dir.path(), QStringLiteral("utf8.htm"), head + QStringLiteral("【書類名】　特許願<BR>\r\n【整理番号】　ハ-1<BR>\r\n").toUtf8());
        ImportedRecord record;
        QString error;
        QVERIFY(SpecificationReader::Extraction_from_meisai(path, record, &error));
        QCOMPARE(record.lawKind(), LawKind::Patent);
        // The katakana ハ is narrowed to ﾊ, so this shows both that the bytes were decoded as UTF-8
        // and that the docket conversion runs on such documents as well.
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("ﾊ-1"));
    }
};

QTEST_GUILESS_MAIN(TestSpecificationReader)
#include "tst_SpecificationReader.moc"
