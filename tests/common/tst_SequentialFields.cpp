#include "common/JapaneseText.h"
#include "common/SequentialFieldReader.h"
#include "common/SequentialFieldWriter.h"

#include <QtTest>

class TestSequentialFields : public QObject
{
    Q_OBJECT

private slots:
    void readsFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted then number") << "\"C:\\Office\\MainDB.mdb\"\r\n1\r\n" << QStringList{"C:\\Office\\MainDB.mdb", "1"};
        QTest::newRow("comma inside quotes") << "\"a,b\",c" << QStringList{"a,b", "c"};
        QTest::newRow("leading spaces skipped") << "   x,  \"y\"" << QStringList{"x", "y"};
        QTest::newRow("LF only") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("lone CR") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("unclosed quote runs to the end") << "\"abc\r\ndef" << QStringList{"abc\r\ndef"};
        QTest::newRow("text after closing quote dropped") << "\"a\"zz,b" << QStringList{"a", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("Japanese") << "\"特許庁\",令和" << QStringList{"特許庁", "令和"};
    }
    void readsFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        SequentialFieldReader reader(text);
        QStringList read;
        while (!reader.atEnd())
            read.append(reader.next());
        QCOMPARE(read, fields);
    }

    void writerUsesCp932WhenItCan()
    {
        SequentialFieldWriter writer;
        writer.writeText(QStringLiteral("C:\\事務所\\データ.mdb"));
        writer.writeNumber(1);
        const QByteArray bytes = writer.bytes();
        QVERIFY(!JapaneseText::startsWithUtf8Bom(bytes));
        QCOMPARE(bytes, JapaneseText::encodeCp932(QStringLiteral("\"C:\\事務所\\データ.mdb\"\r\n1\r\n")));
    }

    void writerFallsBackToUtf8WithBom()
    {
        SequentialFieldWriter writer;
        writer.writeText(QStringLiteral("/home/김/😀.mdb"));
        const QByteArray bytes = writer.bytes();
        QVERIFY(JapaneseText::startsWithUtf8Bom(bytes));
        QCOMPARE(JapaneseText::decodeSettingsFile(bytes), QStringLiteral("\"/home/김/😀.mdb\"\r\n"));
    }

    void cp932MapsWaveDashAndNecExtensions()
    {
        QCOMPARE(JapaneseText::decodeCp932(QByteArray("\x81\x60", 2)), QStringLiteral("～"));
        QCOMPARE(JapaneseText::decodeCp932(QByteArray("\x87\x40", 2)), QStringLiteral("①"));
    }

    // ICU writes U+001A for what CP932 cannot decode, which passes for an ordinary control
    // character; what is shown must make the damage visible, and the caller must learn of it.
    void undecodableBytesBecomeReplacementCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound text") << QByteArray("A\x81\x60\x87\x40", 5) << QStringLiteral("A～①") << false;
        QTest::newRow("invalid byte") << QByteArray("A\xFF" "B") << QStringLiteral("A\uFFFDB") << true;
        QTest::newRow("invalid trail byte") << QByteArray("A\x81 B") << QStringLiteral("A\uFFFD B") << true;
        QTest::newRow("unassigned double byte") << QByteArray("A\x85\x40") << QStringLiteral("A\uFFFD") << true;
        QTest::newRow("lead byte at the end") << QByteArray("A\x81") << QStringLiteral("A\uFFFD") << true;
        QTest::newRow("NUL byte") << QByteArray("A\0B", 3) << QStringLiteral("A\uFFFDB") << true;
        QTest::newRow("empty") << QByteArray() << QString() << false;
    }
    void undecodableBytesBecomeReplacementCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, damaged);
        bool reported = !damaged;
        QCOMPARE(JapaneseText::decodeCp932(bytes, &reported), text);
        QCOMPARE(reported, damaged);
        // A document without a declaration is CP932 too.
        reported = !damaged;
        QCOMPARE(JapaneseText::decodeDocument(bytes, &reported), text);
        QCOMPARE(reported, damaged);
    }

    void undecodableUtf8IsReportedToo()
    {
        bool damaged = false;
        const QByteArray bytes = JapaneseText::utf8Bom() + QStringLiteral("【書類名】").toUtf8() + "\xE3\x81";
        // One replacement for each byte of the cut-off sequence.
        QCOMPARE(JapaneseText::decodeDocument(bytes, &damaged), QStringLiteral("【書類名】\uFFFD\uFFFD"));
        QVERIFY(damaged);
        QCOMPARE(JapaneseText::decodeSettingsFile(JapaneseText::utf8Bom() + "\"a\"", &damaged), QStringLiteral("\"a\""));
        QVERIFY(!damaged);
    }

    void documentsDeclaringUtf8AreReadAsUtf8()
    {
        const QByteArray utf8 = QStringLiteral("<META charset=\"UTF-8\">【書類名】").toUtf8();
        QVERIFY(JapaneseText::decodeDocument(utf8).contains(QStringLiteral("【書類名】")));
        const QByteArray sjis = JapaneseText::encodeCp932(QStringLiteral("<META charset=Shift_JIS>【書類名】"));
        QVERIFY(JapaneseText::decodeDocument(sjis).contains(QStringLiteral("【書類名】")));
    }
};

QTEST_GUILESS_MAIN(TestSequentialFields)
#include "tst_SequentialFields.moc"
