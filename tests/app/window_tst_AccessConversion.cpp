/*
 * Runs the conversion of Access registers through the real main window, with message boxes and
 * file pickers replaced by scripted ones. Each test copies a fixture into the Data folder, queues
 * the paths and answers the command will ask for, triggers the menu action and then compares what
 * was asked, told and opened. Everything must be queued beforehand, because trigger() returns only
 * when the command has run. Digests and directory listings taken before the command show that the
 * old file and its neighbours were left alone.
 */
#include "app/gui/MainApp.h"
#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "data/Connection.h"
#include "support/MainAppProbe.h"
#include "support/FileDigest.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

namespace {

// The placeholder takes the bare file name, not the path. The tests compare the whole question, so
// a change to the program's wording has to be made here too.
const QString kQuestion = QStringLiteral("「%1」はAccessのデータベースです。Harvelonのデータベースに変換しますか？\n元のファイルは読むだけで、変更しません。");

} // namespace

// Choosing an office's Access register in the windows: asked, converted beside it under a
// name of its own, told, and opened; or declined or stopped, which leaves nothing.
class TestAccessConversion : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QString label(MainApp &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    static QString caption(MainApp &w) { return w.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(); }

    // An Access register in the application's data folder, under an office's own name.
    QString accessRegister(const char *fixture) const
    {
        // QFile::copy does not overwrite, so a file left under this name is removed first. An
        // empty result means that the copy failed.
        const QString path = db->folder() + QStringLiteral("/Data/古い台帳.mdb");
        QFile::remove(path);
        return QFile::copy(QStringLiteral(HARVELON_FIXTURES "/jet/") + QString::fromLatin1(fixture), path) ? path : QString();
    }
    // The target the program is expected to propose: the old base name with "-harvelon" added, in
    // the same folder. Tests also queue it as the user's choice, so it has to agree with the
    // program's own proposal.
    QString proposal() const { return db->folder() + QStringLiteral("/Data/古い台帳-harvelon.mdb"); }

private slots:
    void init() { QVERIFY(reset()); }
    void cleanup() { db.reset(); }

    void switchingToAnAccessFileConvertsAndOpensTheNewRegister()
    {
        auto w = start();
        QVERIFY(w);
        const QString access = accessRegister("office-2003.mdb");
        QVERIFY(!access.isEmpty());
        // Taken before the command runs and compared at the end, so that any write to the source
        // file is noticed even if its size stays the same.
        const QByteArray before = sha256Of(access);
        // The pickers answer in the order they are queued: first the register to open, then the
        // target of the conversion.
        pickers.queuePath(access);
        pickers.queuePath(proposal());
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();

        QCOMPARE(pickers.requests().size(), 2);
        QCOMPARE(pickers.requests()[1].title, QStringLiteral("変換先のデータベース"));
        QCOMPARE(pickers.requests()[1].presetPath, proposal());
        // The question, the summary and the connection notice, in this order. No answer is queued
        // for the question, and the conversion goes on; the declined case below has to queue No.
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.texts()[0], kQuestion.arg(QStringLiteral("古い台帳.mdb")));
        QCOMPARE(messages.shown()[0].buttons, Messages::Buttons::YesNo);
        // The summary is compared in pieces: its start with both paths and the totals, the line of
        // one table, and its last sentence. What lies between is left open.
        QVERIFY2(messages.texts()[1].startsWith(QStringLiteral("「%1」を「%2」に変換しました（5 表、2268 行、").arg(access, proposal())),
                 qPrintable(messages.texts()[1]));
        QCOMPARE(messages.shown()[1].icon, Messages::Icon::Information);
        QVERIFY(messages.texts()[1].contains(QStringLiteral("\n  出願管理: 500 行\n")));
        QVERIFY(messages.texts()[1].endsWith(QStringLiteral("時刻を切り捨てた日付はありません。")));
        // With no time of day dropped there is nothing to list, so the details stay empty; the
        // edge-case register below fills them.
        QCOMPARE(messages.shown()[1].details, QString());
        QCOMPARE(messages.texts()[2], QStringLiteral("データベース古い台帳-harvelon.mdbへの接続が完了しました。"));
        QCOMPARE(Connection::location().text(), proposal());
        QCOMPARE(MainAppProbe::databasePath(*w), proposal());
        QCOMPARE(caption(*w), QStringLiteral("＜接続データベース＞  古い台帳-harvelon.mdb"));
        // The window counts the same 500 applications that the summary reports for 出願管理.
        QCOMPARE(label(*w, "Label8"), QStringLiteral("500"));
        QCOMPARE(sha256Of(access), before);
    }

    // The box says how many times of day were dropped; each is listed below it, to be read and
    // copied however many there are.
    void droppedTimesAreListedBelowTheSummary()
    {
        auto w = start();
        QVERIFY(w);
        pickers.queuePath(accessRegister("edge-cases.mdb"));
        pickers.queuePath(proposal());
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        QCOMPARE(messages.shown().size(), 3);
        // The count in the text and the number of lines in the details have to agree. Empty parts
        // are skipped when splitting, so a line break at the end does not count as a tenth entry.
        QVERIFY2(messages.texts()[1].endsWith(QStringLiteral("日付の列に入っていた時刻を切り捨てました（9 件）:")), qPrintable(messages.texts()[1]));
        const QStringList listed = messages.shown()[1].details.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(listed.size(), 9);
        QVERIFY(listed.contains(QStringLiteral("  出願管理 6 行目（出願ID 6） 権利存続期間満了日: 9999-12-31T23:59:59")));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("36"));
    }

    void declinedOrStoppedLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("told");
        // The text is empty here because only the stopped row compares it: declining brings no
        // second message.
        QTest::newRow("declined") << false << QString();
        QTest::newRow("stopped with 中止") << true << "変換を中止しました。何も書き込んでいません。";
    }

    void declinedOrStoppedLeavesEverythingAsItWas()
    {
        QFETCH(bool, stop);
        QFETCH(QString, told);
        auto w = start();
        QVERIFY(w);
        const QString previous = Connection::location().text();
        const QString access = accessRegister("office-2000.mdb");
        pickers.queuePath(access);
        // Queued for both rows, but the declined one must leave it unused, which the count of
        // picker requests shows below.
        pickers.queuePath(proposal());
        // Listed after the Access file was copied in, so that file belongs to the expected state.
        // Hidden files are included so that a hidden remainder of a stopped conversion is found as
        // well.
        const QStringList filesBefore = QDir(db->folder() + QStringLiteral("/Data")).entryList(QDir::Files | QDir::Hidden);
        bool cancelled = false;
        // The command keeps control until the conversion is over, so the press has to come from a
        // timer that fires while the progress dialog handles events.
        QTimer canceller;
        if (stop) {
            // The user presses 中止 as soon as the progress shows.
            connect(&canceller, &QTimer::timeout, this, [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *progress = qobject_cast<QProgressDialog *>(widget);
                    // The flag limits this to one press, although the timer goes on firing every
                    // millisecond until the command returns.
                    if (progress && progress->objectName() == QStringLiteral("ConversionProgress") && progress->isVisible() && !cancelled) {
                        QCOMPARE(progress->labelText(), QStringLiteral("「古い台帳.mdb」を変換しています…"));
                        progress->cancel();
                        cancelled = true;
                    }
                }
            });
            canceller.start(1);
        } else {
            messages.queueAnswer(Messages::Answer::No);
        }
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        canceller.stop();

        // Without this a progress dialog that never appeared would go unnamed as the cause: the
        // stopped row needs one press, the declined row none.
        QCOMPARE(cancelled, stop);
        // Stopping gives the question and the notice, declining the question alone.
        QCOMPARE(messages.texts().size(), stop ? 2 : 1);
        QCOMPARE(messages.texts().first(), kQuestion.arg(QStringLiteral("古い台帳.mdb")));
        if (stop)
            QCOMPARE(messages.texts().last(), told);
        // The question comes before the target is chosen: a declined conversion has asked for one
        // path, a stopped one for two.
        QCOMPARE(pickers.requests().size(), stop ? 2 : 1);
        QCOMPARE(Connection::location().text(), previous);
        QCOMPARE(MainAppProbe::databasePath(*w), previous);
        QCOMPARE(QDir(db->folder() + QStringLiteral("/Data")).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // sys.ini still names the office's Access register: the first start converts it and opens
    // the new register, which sys.ini names from then on.
    void theFileOfSysIniIsConvertedAtStart()
    {
        const QString access = accessRegister("older-schema.mdb");
        const AppFolder folder(db->folder());
        // The settings have to name the Access file before the window is built, because startUp()
        // opens the database they name.
        QVERIFY(SysIni::write(folder.settingsFile(), access, 0, nullptr));
        pickers.queuePath(proposal());
        // Built here and not with start(), on the settings just written. Only the target is
        // queued, since the file to convert comes from sys.ini and not from a picker.
        MainApp w(folder);
        QVERIFY(w.startUp());
        QCOMPARE(messages.texts().first(), kQuestion.arg(QStringLiteral("古い台帳.mdb")));
        QCOMPARE(Connection::location().text(), proposal());
        QCOMPARE(MainAppProbe::databasePath(w), proposal());
        QCOMPARE(label(w, "Label8"), QStringLiteral("300"));
        QCOMPARE(caption(w), QStringLiteral("＜接続データベース＞  古い台帳-harvelon.mdb"));
    }

    // The create command never puts an empty register in the place of an Access register.
    void createNeverReplacesAnAccessRegister()
    {
        auto w = start();
        QVERIFY(w);
        const QString previous = Connection::location().text();
        const QString access = accessRegister("office-2003.mdb");
        const QByteArray before = sha256Of(access);
        // The chosen path is the existing Access file itself. One message and an unchanged digest
        // show that the command stopped before it wrote there.
        pickers.queuePath(access);
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("「%1」はAccessのデータベースなので、新しいデータベースで置き換えません。").arg(access)),
                 qPrintable(messages.texts().first()));
        QCOMPARE(sha256Of(access), before);
        QCOMPARE(Connection::location().text(), previous);
        // A successful creation would leave the window adding a record; a refused one must not.
        QVERIFY(!MainAppProbe::isAdding(*w));
    }

    // A new file is made: the old register, or any file that exists, is never the target.
    void anExistingFileIsNeverTheTarget_data()
    {
        QTest::addColumn<bool>("theOldFile");
        QTest::newRow("the Access file itself") << true;
        QTest::newRow("another existing file") << false;
    }

    void anExistingFileIsNeverTheTarget()
    {
        QFETCH(bool, theOldFile);
        auto w = start();
        QVERIFY(w);
        const QString access = accessRegister("office-2003.mdb");
        const QByteArray before = sha256Of(access);
        // The second row aims at the test database, a file that exists but is not the source, so
        // the two reasons for refusal are told apart by their texts.
        const QString target = theOldFile ? access : db->databasePath();
        const QByteArray targetBefore = sha256Of(target);
        pickers.queuePath(access);
        pickers.queuePath(target);
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        // The question is still asked first; the refusal follows once the target is chosen.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.shown().last().icon, Messages::Icon::Warning);
        QVERIFY2(messages.texts().last().contains(theOldFile ? QStringLiteral("変換先に元のファイル「古い台帳.mdb」は選べません。") : QStringLiteral("は既にあります。")),
                 qPrintable(messages.texts().last()));
        // In the first row both comparisons read the same file; in the second they cover source
        // and target separately.
        QCOMPARE(sha256Of(access), before);
        QCOMPARE(sha256Of(target), targetBefore);
    }
};

QTEST_MAIN(TestAccessConversion)
#include "window_tst_AccessConversion.moc"
