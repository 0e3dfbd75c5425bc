#include "CompactionFixture.h"

#include "common/SysIni.h"
#include "brisker/Compaction.h"
#include "brisker/gui/BriskerMain.h"
#include "common/Twips.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace CompactionFixture;

class TestBrisker : public QObject, MainWindowFixture
{
    Q_OBJECT

    QString settingsFile() const { return db->folder() + QStringLiteral("/sys.ini"); }
    static QString text(BriskerMain &w, const char *box) { return w.findChild<QPlainTextEdit *>(QString::fromLatin1(box))->toPlainText(); }
    static QString label(BriskerMain &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    static void click(BriskerMain &w, const char *name) { w.findChild<QAbstractButton *>(QString::fromLatin1(name))->click(); }

private slots:
    void init()
    {
        QVERIFY(reset());
        QVERIFY(fillWithFreeSpace());
    }
    void cleanup() { db.reset(); }

    void startsOnTheDatabaseOfTheSettings()
    {
        // A database in a folder with a Japanese name, as Harvelon wrote it into sys.ini.
        const QString folder = db->folder() + QStringLiteral("/特許事務所");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/MainDB.mdb");
        QVERIFY(QFile::copy(db->databasePath(), path));
        QVERIFY(SysIni::write(settingsFile(), path, 0, nullptr));
        BriskerMain w(settingsFile());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Brisker [Harvelonデータベースファイルの最適化ツール]"));
        QCOMPARE(w.objectName(), QStringLiteral("main"));
        QCOMPARE(text(w, "Text1"), path);
        QCOMPARE(text(w, "Text2"), folder + QStringLiteral("/MainDB20261215.mdb"));
        QCOMPARE(label(w, "Label4"), Compaction::sizeText(QFileInfo(path).size()));
        QVERIFY(label(w, "Label4").contains(u','));
        QCOMPARE(label(w, "Label5"), QString());
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
        QVERIFY(messages.shown().isEmpty());
    }

    // A register on a server: its database and server are shown, no password, and no file of
    // the address's name is offered as its backup.
    void aServerRegisterIsShownWithoutAFileBackup()
    {
        QVERIFY(SysIni::write(settingsFile(), QStringLiteral("postgresql://writer@office-server/register?sslmode=require"), 0, nullptr));
        BriskerMain w(settingsFile());
        w.show();
        QCOMPARE(text(w, "Text1"), QStringLiteral("register（office-server）"));
        QVERIFY2(!text(w, "Text2").contains(QStringLiteral(".mdb")) && text(w, "Text2").contains(QStringLiteral("pg_dump")),
                 qPrintable(text(w, "Text2")));
        QCOMPARE(label(w, "Label4"), QString());
    }

    // F1 opens Harvelon's help at the section about Brisker.
    void f1OpensTheHelpAtBriskersSection()
    {
        const QString page = db->folder() + QStringLiteral("/HarvelonHelp.html");
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h2 id=\"MainApp\">MainApp</h2><h2 id=\"Brisker\">Brisker</h2></body></html>");
        file.close();
        BriskerMain w(settingsFile());
        w.offerHelp(page);
        w.show();
        QTest::keyClick(&w, Qt::Key_F1);
        auto *help = w.findChild<QWidget *>(QStringLiteral("HelpWindow"));
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->findChild<QTextBrowser *>(QStringLiteral("helpBrowser"))->source().fragment(), QStringLiteral("Brisker"));
        QVERIFY(messages.shown().isEmpty());
    }

    void aStartThatFailsShowsWhatItCould_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::newRow("no sys.ini") << false;
        QTest::newRow("sys.ini names a file that is gone") << true;
    }
    void aStartThatFailsShowsWhatItCould()
    {
        QFETCH(bool, settings);
        const QString gone = db->folder() + QStringLiteral("/Data/Old.mdb");
        if (settings)
            QVERIFY(SysIni::write(settingsFile(), gone, 0, nullptr));
        BriskerMain w(settingsFile());
        QCOMPARE(text(w, "Text1"), settings ? gone : QString());
        QCOMPARE(text(w, "Text2"), settings ? db->folder() + QStringLiteral("/Data/Old20261215.mdb") : QString());
        QCOMPARE(label(w, "Label4"), QString());
        QCOMPARE(label(w, "Label5"), QString());
        QVERIFY(messages.shown().isEmpty());
    }

    void theBackupOptionShowsAndHidesItsPart()
    {
        BriskerMain w(settingsFile());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *heading = w.findChild<QLabel *>(QStringLiteral("Label1(1)"));
        QWidget *path = w.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
        QVERIFY(w.height() >= twips(3135));
        QVERIFY(heading->isVisible() && path->isVisible());
        const int withBackup = w.height();
        click(w, "Check1");
        QCoreApplication::processEvents();
        QVERIFY(!heading->isVisible() && !path->isVisible());
        QVERIFY(w.height() < withBackup);
        QVERIFY(w.height() >= twips(2415));
        click(w, "Check1");
        QCoreApplication::processEvents();
        QVERIFY(heading->isVisible() && path->isVisible());
        QVERIFY(w.height() >= twips(3510));
    }

    void anotherDatabaseIsChosenWithTheOpenFileDialog()
    {
        QVERIFY(SysIni::write(settingsFile(), db->databasePath(), 0, nullptr));
        BriskerMain w(settingsFile());
        const QString other = db->folder() + QStringLiteral("/Other.mdb");
        QVERIFY(QFile::copy(db->databasePath(), other));
        QVERIFY(QFile::resize(other, QFileInfo(other).size() + 4096));
        w.findChild<QLabel *>(QStringLiteral("Label5"))->setText(QStringLiteral("1,000"));

        click(w, "Command1"); // cancelled
        QCOMPARE(text(w, "Text1"), db->databasePath());
        QCOMPARE(label(w, "Label5"), QStringLiteral("1,000"));

        pickers.queuePath(other);
        click(w, "Command1");
        const Pickers::FileRequest &request = pickers.requests().last();
        QCOMPARE(request.title, QStringLiteral("Harvelonデータベースファイルを開く"));
        QCOMPARE(request.filters, (QStringList{QStringLiteral("すべてのファイル (*.*)"),
                                               QStringLiteral("Harvelonデータベースファイル（MS Access） (*.mdb)")}));
        QCOMPARE(request.preselectedFilter, 1);
        QCOMPARE(text(w, "Text1"), other);
        QCOMPARE(text(w, "Text2"), db->folder() + QStringLiteral("/Other20261215.mdb"));
        QCOMPARE(label(w, "Label4"), Compaction::sizeText(QFileInfo(other).size()));
        QCOMPARE(label(w, "Label5"), QString());
    }

    void compactsAndTellsTheSizes()
    {
        QVERIFY(SysIni::write(settingsFile(), db->databasePath(), 0, nullptr));
        BriskerMain w(settingsFile());
        const qint64 before = QFileInfo(db->databasePath()).size();
        // What is typed into the path box is not what is compacted.
        w.findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->setPlainText(db->folder() + QStringLiteral("/Typed.mdb"));
        click(w, "Command2");
        QCOMPARE(messages.shown().size(), 1);
        const Messages::Message done = messages.shown().first();
        QCOMPARE(done.text, QStringLiteral("指定データベースファイルの最適化が完了しました。"));
        QCOMPARE(done.title, QStringLiteral("データベース最適化完了！"));
        QCOMPARE(done.icon, Messages::Icon::Information);
        const qint64 after = QFileInfo(db->databasePath()).size();
        QVERIFY(after < before);
        QCOMPARE(label(w, "Label4"), Compaction::sizeText(before));
        QCOMPARE(label(w, "Label5"), Compaction::sizeText(after));
        QCOMPARE(filesIn(QFileInfo(db->databasePath()).absolutePath()),
                 (QStringList{QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB20261215.mdb")}));
    }

    void theCompactButtonSaysWhyItDoesNothing_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("no database chosen") << false;
        QTest::newRow("the database is in use") << true;
    }
    void theCompactButtonSaysWhyItDoesNothing()
    {
        QFETCH(bool, chosen);
        QString expected = QStringLiteral("最適化するデータベースファイルが選択されていません。");
        if (chosen) {
            QVERIFY(SysIni::write(settingsFile(), db->databasePath(), 0, nullptr));
            QString error;
            QVERIFY2(Connection::open(RegisterLocation::of(db->databasePath()), &error), qPrintable(error));
            expected = QStringLiteral("Harvelonを終了してから");
        }
        BriskerMain w(settingsFile());
        const QStringList files = filesIn(QFileInfo(db->databasePath()).absolutePath());
        click(w, "Command2");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY2(messages.texts().first().contains(expected), qPrintable(messages.texts().first()));
        QCOMPARE(label(w, "Label5"), QString());
        QCOMPARE(filesIn(QFileInfo(db->databasePath()).absolutePath()), files);
    }
};

QTEST_MAIN(TestBrisker)
#include "window_tst_Brisker.moc"
