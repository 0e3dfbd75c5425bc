#include "CliRun.h"
#include "data/Schema.h"
#include "importing/DocumentText.h"
#include "importing/ShiftJisDocument.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The full-text search over all applications, from the command line: a hit, a miss and a
// document too large to read.
class TestFindCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QString m_documents;

    static void link(int id, const QString &path)
    {
        QVERIFY2(!path.isEmpty(), "a document was not written");
        TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)}, {"リンク先", path}});
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        m_documents = m_db->folder() + QStringLiteral("/出願書類");
        QVERIFY(QDir().mkpath(m_documents));
        link(1, ShiftJisDocument::write(m_documents, QStringLiteral("P-1.htm"), {"【書類名】特許願", "本発明は半導体装置に関する。"}));
        link(2, ShiftJisDocument::write(m_documents, QStringLiteral("P-2.htm"), {"【書類名】特許願", "本発明は靴に関する。"}));
        const QString tooLarge = m_documents + QStringLiteral("/P-3.htm");
        {
            QFile file(tooLarge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(DocumentText::maxBytes + 1));
        }
        link(3, tooLarge);
        link(4, ShiftJisDocument::write(m_documents, QStringLiteral("P-4.htm"), {"【書類名】特許願", "半導体の基板"}));
    }
    void cleanupTestCase() { m_db.reset(); }

    void find_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DB and GARBAGE stand for a database and a file that is none
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorOutput"); // the start of it
        const QString unreadable = QStringLiteral("harvelon-cli: 出願ID 3: ");
        QTest::newRow("hits, then the summary")
            << QStringList{"半導体", "--db", "DB"} << 0
            << "1\tP-1\tDOCS/P-1.htm\n4\tP-4\tDOCS/P-4.htm\n調べた出願 4件、該当 2件、読み込めなかった明細書 1件\n" << unreadable;
        QTest::newRow("no hits") << QStringList{"--db", "DB", "量子"} << 0
                                 << "調べた出願 4件、該当 0件、読み込めなかった明細書 1件\n" << unreadable;
        QTest::newRow("unreadable database") << QStringList{"半導体", "--db", "GARBAGE"} << 1 << ""
                                             << "harvelon-cli: cannot read the database GARBAGE";
        QTest::newRow("no keyword") << QStringList{"--db", "DB"} << 2 << "" << "harvelon-cli: no KEYWORD given\nusage: harvelon-cli find";
        QTest::newRow("two keywords") << QStringList{"a", "b", "--db", "DB"} << 2 << ""
                                      << "harvelon-cli: one KEYWORD only ('b' is another)\nusage: harvelon-cli find";
        QTest::newRow("--db twice") << QStringList{"a", "--db", "DB", "--db", "DB"} << 2 << ""
                                    << "harvelon-cli: --db given twice\nusage: harvelon-cli find";
    }
    void find()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, errorOutput);
        const QString garbage = ShiftJisDocument::writeBytes(m_db->folder(), QStringLiteral("garbage.mdb"), "no database");
        QVERIFY(!garbage.isEmpty());
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), m_db->databasePath());
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^GARBAGE$")), garbage);

        const CliRun run = CliRun::call(QStringList{QStringLiteral("find")} + arguments);
        QTEST(run.exitCode, "exitCode");
        QCOMPARE(QString::fromUtf8(run.output), output.replace(QStringLiteral("DOCS"), m_documents));
        QVERIFY2(run.errorOutput.startsWith(errorOutput.replace(QStringLiteral("GARBAGE"), garbage)), qPrintable(run.errorOutput));
        if (run.exitCode == 0)
            QVERIFY2(run.errorOutput.contains(QStringLiteral("P-3.htm")), qPrintable(run.errorOutput));
    }
};

QTEST_GUILESS_MAIN(TestFindCommand)
#include "tst_FindCommand.moc"
