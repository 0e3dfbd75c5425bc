#include "common/JapaneseText.h"
#include "importing/ShiftJisDocument.h"
#include "search/FullTextWalk.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

// The walk itself: the pre-check on the documents' bytes finds exactly what reading every
// document field by field finds, and an interruption ends the walk where it is.
class TestFullTextWalk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_corpus;

    // Pieces of text whose CP932 bytes lure a byte search: ｃ (82 83) before A (41) holds the
    // bytes of ア (83 41); ≒ and 纊 have a NEC and an IBM form; damaged bytes between two
    // characters; commas and double quotes that cut fields.
    static QByteArray piece(std::mt19937 &random)
    {
        static const QList<QByteArray> pieces = [] {
            QList<QByteArray> list;
            for (const char *text : {"半導体", "装置", "前記", "実施形態", "基板を洗浄する。", "ア", "イ", "アイ", "ｃA", "A", "B",
                                     "A,B", "\"A,B\"", "\"", "ｱｲ", "ｃ", "≒", "纊", "、", "　", " ", "【０００１】", "<BR>",
                                     "<IMG SRC=\"図1.jpg\">", "山田", "Semiconductor", "semiconductor"})
                list.append(JapaneseText::encodeCp932(QString::fromUtf8(text)));
            list.append(QByteArray("\x87\x90", 2));         // ≒ in its NEC form
            list.append(QByteArray("\xED\x40", 2));         // 纊 in its NEC form
            list.append(QByteArray("\x83\x41\x85\x40\x83\x43", 6)); // ア, no character, イ
            list.append(QByteArray("\x82", 1));             // a lead byte cut off
            list.append("\r\n");
            list.append("\n");
            list.append(",");
            return list;
        }();
        return pieces.at(std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(random));
    }

    class Interrupting : public FullTextWalk::Observer
    {
    public:
        // Interrupts at the given question (1 is the first) or after the given application.
        Interrupting(int atQuestion, int afterApplication) : m_atQuestion(atQuestion), m_afterApplication(afterApplication) {}
        bool interrupted() override { return ++questions >= m_atQuestion || reports >= m_afterApplication; }
        void examined(int examinedSoFar, int hitsSoFar) override
        {
            ++reports;
            lastExamined = examinedSoFar;
            lastHits = hitsSoFar;
        }
        int questions = 0;
        int reports = 0;
        int lastExamined = 0;
        int lastHits = 0;

    private:
        int m_atQuestion;
        int m_afterApplication;
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        std::mt19937 random(20240105);
        // Small documents, and large ones that the walk decodes a beginning of at first.
        for (int d = 0; d < 520; ++d) {
            QByteArray bytes;
            const int pieces = d < 400 ? std::uniform_int_distribution<int>(0, 60)(random)
                                       : std::uniform_int_distribution<int>(1000, 8000)(random);
            for (int p = 0; p < pieces; ++p)
                bytes += piece(random);
            // Now and then a document that declares UTF-8: the same text in that encoding.
            if (d % 10 == 9)
                bytes = JapaneseText::utf8Bom() + JapaneseText::decodeCp932(bytes).toUtf8();
            const QString path = ShiftJisDocument::writeBytes(m_dir.path(), QStringLiteral("%1.htm").arg(d), bytes);
            QVERIFY(!path.isEmpty());
            m_corpus.append(path);
        }
    }

    void preCheckFindsWhatFieldsFind_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("preChecked");
        QTest::newRow("ア, whose bytes straddle ｃA") << "ア" << true;
        QTest::newRow("A, the trail byte of ア") << "A" << true;
        QTest::newRow("アイ, with damage between them") << "アイ" << true;
        QTest::newRow("ｃA") << "ｃA" << true;
        QTest::newRow("half-width katakana") << "ｱｲ" << true;
        QTest::newRow("a comma, found only in quotes") << "A,B" << true;
        QTest::newRow("a double quote") << "\"" << true;
        QTest::newRow("kanji") << "半導体" << true;
        QTest::newRow("letter case") << "semiconductor" << true;
        QTest::newRow("markup") << "<IMG SRC=\"図" << true;
        QTest::newRow("≒, of two byte forms") << "≒" << false;
        QTest::newRow("纊, of two byte forms") << "纊" << false;
        QTest::newRow("a character without a CP932 form") << "𠮷" << false;
        QTest::newRow("the character of damage") << "\uFFFD" << false;
        QTest::newRow("empty") << "" << false;
    }

    void preCheckFindsWhatFieldsFind()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, preChecked);
        const FullTextWalk checked(keyword);
        const FullTextWalk::Result plain = FullTextWalk(keyword, FullTextWalk::Reading::FieldsOnly).run(m_corpus);
        const FullTextWalk::Result fast = checked.run(m_corpus);
        QCOMPARE(fast.hits, plain.hits);
        QCOMPARE(fast.examined, plain.examined);
        QVERIFY(plain.unreadable.isEmpty() && fast.unreadable.isEmpty());
        QCOMPARE(FullTextWalk::preChecks(keyword), preChecked);
    }

    // The corpus holds the traps the comparison is about.
    void corpusHoldsTheTraps()
    {
        const QByteArray a = JapaneseText::encodeCp932(QStringLiteral("ア"));
        const QList<int> hits = FullTextWalk(QStringLiteral("ア"), FullTextWalk::Reading::FieldsOnly).run(m_corpus).hits;
        int lures = 0;
        for (int d = 0; d < m_corpus.size(); ++d) {
            QFile file(m_corpus.at(d));
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (file.readAll().contains(a) && !hits.contains(d))
                ++lures;
        }
        QVERIFY2(lures > 0, "no document holds the bytes of ア without holding ア");
        const QList<int> nec = FullTextWalk(QStringLiteral("≒"), FullTextWalk::Reading::FieldsOnly).run(m_corpus).hits;
        int necOnly = 0;
        for (const int d : nec) {
            QFile file(m_corpus.at(d));
            QVERIFY(file.open(QIODevice::ReadOnly));
            necOnly += file.readAll().contains(JapaneseText::encodeCp932(QStringLiteral("≒"))) ? 0 : 1;
        }
        QVERIFY2(necOnly > 0, "no document holds ≒ in its NEC form alone");
        const QList<int> kanji = FullTextWalk(QStringLiteral("纊"), FullTextWalk::Reading::FieldsOnly).run(m_corpus).hits;
        int necKanjiOnly = 0;
        for (const int d : kanji) {
            QFile file(m_corpus.at(d));
            QVERIFY(file.open(QIODevice::ReadOnly));
            necKanjiOnly += file.readAll().contains(JapaneseText::encodeCp932(QStringLiteral("纊"))) ? 0 : 1;
        }
        QVERIFY2(necKanjiOnly > 0, "no document holds 纊 in its NEC form alone");
    }

    void interruptedBetweenApplications()
    {
        const FullTextWalk walk(QStringLiteral("半導体"));
        const FullTextWalk::Result whole = walk.run(m_corpus);
        QVERIFY(whole.hits.size() > 3);
        Interrupting observer(INT_MAX, 50);
        const FullTextWalk::Result result = walk.run(m_corpus, &observer);
        QVERIFY(result.interrupted);
        QCOMPARE(result.examined, 50);
        QCOMPARE(observer.reports, 50);
        QCOMPARE(observer.lastExamined, 50);
        QList<int> before;
        for (const int d : whole.hits) {
            if (d < 50)
                before.append(d);
        }
        QCOMPARE(result.hits, before);
        QCOMPARE(observer.lastHits, before.size());
    }

    void interruptedBetweenFields()
    {
        // Many fields before the one that holds the keyword.
        QStringList lines(500, QStringLiteral("前記基板"));
        lines.append(QStringLiteral("半導体"));
        const QString path = ShiftJisDocument::write(m_dir.path(), QStringLiteral("long.htm"), lines);
        QVERIFY(!path.isEmpty());
        const FullTextWalk walk(QStringLiteral("半導体"));
        QString reason;
        QCOMPARE(walk.examine(path, &reason), FullTextWalk::Outcome::Hit);
        Interrupting observer(10, INT_MAX);
        QCOMPARE(walk.examine(path, &reason, &observer), FullTextWalk::Outcome::Interrupted);
        QCOMPARE(observer.questions, 10);

        const FullTextWalk::Result result = walk.run({path, path}, &observer);
        QVERIFY(result.interrupted);
        QCOMPARE(result.examined, 0);
    }

    void whatIsNoDocument()
    {
        const FullTextWalk walk(QStringLiteral("半導体"));
        QString reason;
        QCOMPARE(walk.examine(QString(), &reason), FullTextWalk::Outcome::NoDocument);
        QCOMPARE(walk.examine(m_dir.filePath(QStringLiteral("none.htm")), &reason), FullTextWalk::Outcome::NoDocument);
        QCOMPARE(walk.examine(m_dir.path(), &reason), FullTextWalk::Outcome::NoDocument);
    }
};

QTEST_MAIN(TestFullTextWalk)
#include "tst_FullTextWalk.moc"
