/*
 * Checks where the program keeps its settings, keyword history and databases, and where it finds
 * its template and help page. The rule table feeds made-up paths through AppFolder::resolve and
 * compares the resulting strings, so nothing has to exist on disk. The later slots work in
 * temporary directories, because their results depend on which files and folders are present. The
 * last one carries a resolved folder on through DatabaseStartup and DatabaseFiles, with scripted
 * messages and pickers answering in place of dialogs.
 */
#include "common/AppFolder.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseStartup.h"
#include "common/SysIni.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/TemplateDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Notes whether the folder of the proposed file is there when the save dialog opens: a file
// dialog proposes nothing in a folder that does not exist.
class FolderNotingPickers : public ScriptedPickers
{
public:
    // The folder is looked at before the base class answers, so the note shows the state at the
    // moment the dialog opens. Looking afterwards could not tell a folder made in time from one
    // made later.
    QString saveFile(const FileRequest &request) override
    {
        proposedFolderPresent = QFileInfo(QFileInfo(request.presetPath).absolutePath()).isDir();
        return ScriptedPickers::saveFile(request);
    }
    // Stays false when no save dialog is opened at all, so the check on it fails in that case too.
    bool proposedFolderPresent = false;
};

// Hidden files are listed as well, so a leftover under a dotted name counts as a change. QDir
// sorts by name, which lets two listings be compared directly.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestAppFolder : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("sharedData");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("templateDatabase");
        QTest::addColumn<QString>("helpFile");

        QTest::newRow("writable build folder: everything beside the program")
            << "/home/aoki/harvelon/build/bin" << true << false << "" << "/home/aoki"
            << "/home/aoki/harvelon/build/bin" << "/home/aoki/harvelon/build/bin/Data/source/DBS.mdb"
            << "/home/aoki/harvelon/build/bin/HarvelonHelp.html";
        // The trailing slash goes in and must not come out: "/media/stick/Harvelon/" gives
        // "/media/stick/Harvelon", and no derived path may hold a double slash.
        QTest::newRow("writable copy ignores XDG_DATA_HOME")
            << "/media/stick/Harvelon/" << true << false << "/srv/xdg" << "/home/aoki"
            << "/media/stick/Harvelon" << "/media/stick/Harvelon/Data/source/DBS.mdb"
            << "/media/stick/Harvelon/HarvelonHelp.html";
        QTest::newRow("installed, XDG_DATA_HOME unset")
            << "/usr/bin" << false << true << "" << "/home/aoki"
            << "/home/aoki/.local/share/Harvelon" << "/usr/share/harvelon/DBS.mdb" << "/usr/share/harvelon/HarvelonHelp.html";
        QTest::newRow("installed, XDG_DATA_HOME set")
            << "/usr/bin" << false << true << "/srv/xdg/aoki" << "/home/aoki"
            << "/srv/xdg/aoki/Harvelon" << "/usr/share/harvelon/DBS.mdb" << "/usr/share/harvelon/HarvelonHelp.html";
        QTest::newRow("installed, relative XDG_DATA_HOME does not count")
            << "/usr/bin" << false << true << "xdg" << "/home/aoki"
            << "/home/aoki/.local/share/Harvelon" << "/usr/share/harvelon/DBS.mdb" << "/usr/share/harvelon/HarvelonHelp.html";
        // Shared data outweighs a writable program folder. With both flags true the files still go
        // to the home folder, so root does not end up with databases in /usr/bin.
        QTest::newRow("installed, run by root who can write /usr/bin")
            << "/usr/bin" << true << true << "" << "/root"
            << "/root/.local/share/Harvelon" << "/usr/share/harvelon/DBS.mdb" << "/usr/share/harvelon/HarvelonHelp.html";
        // The shared folder is found relative to the program: /tmp/root/usr/bin leads to
        // /tmp/root/usr/share/harvelon, not to the /usr/share of the running system.
        QTest::newRow("unpacked package tree")
            << "/tmp/root/usr/bin" << true << true << "/tmp/xdg" << "/root"
            << "/tmp/xdg/Harvelon" << "/tmp/root/usr/share/harvelon/DBS.mdb" << "/tmp/root/usr/share/harvelon/HarvelonHelp.html";
        // With both flags false the two kinds of file part ways: what the user writes goes to the
        // home folder, while the template and help page are still read beside the program.
        QTest::newRow("read-only portable copy: its template and help page beside it")
            << "/mnt/share/Harvelon" << false << false << "" << "/home/aoki"
            << "/home/aoki/.local/share/Harvelon" << "/mnt/share/Harvelon/Data/source/DBS.mdb"
            << "/mnt/share/Harvelon/HarvelonHelp.html";
    }
    void rule()
    {
        QFETCH(QString, executableFolder);
        QFETCH(bool, writable);
        QFETCH(bool, sharedData);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QFETCH(QString, templateDatabase);
        QFETCH(QString, helpFile);

        // The five values are taken by position. The two flags stand side by side, as do the last
        // two strings, so swapping a pair would still compile and test another case.
        const AppFolder resolved = AppFolder::resolve({executableFolder, writable, sharedData, xdgDataHome, home});
        QCOMPARE(resolved.path(), folder);
        QCOMPARE(resolved.settingsFile(), folder + "/sys.ini");
        QCOMPARE(resolved.keywordHistory(), folder + "/find.txt");
        QCOMPARE(resolved.defaultDatabase(), folder + "/Data/MainDB.mdb");
        QCOMPARE(resolved.templateDatabase(), templateDatabase);
        QCOMPARE(resolved.helpFile(), helpFile);
        // None of these files exists: the user's own sys.ini is the one to read.
        QCOMPARE(resolved.settingsToRead(), resolved.settingsFile());
    }

    // A sys.ini beside a program that keeps its settings elsewhere names the office's database
    // for every user until the user's own is written; beside a portable program it is the one.
    void settingsBesideTheProgram_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("sharedData");
        QTest::addColumn<bool>("startsFromBeside");
        QTest::newRow("installed") << false << true << true;
        QTest::newRow("read-only portable copy") << false << false << true;
        QTest::newRow("writable portable copy") << true << false << false;
    }
    // The flags are handed to resolve and not read from the disk. The temporary folder can be
    // written in every row; only the arguments make it count as installed or read-only.
    void settingsBesideTheProgram()
    {
        QFETCH(bool, writable);
        QFETCH(bool, sharedData);
        QFETCH(bool, startsFromBeside);
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString beside = bin + QStringLiteral("/sys.ini");
        QVERIFY(SysIni::write(beside, QStringLiteral("/srv/office/MainDB.mdb"), 1, nullptr));

        const AppFolder folder = AppFolder::resolve({bin, writable, sharedData, root.filePath(QStringLiteral("xdg")), root.path()});
        QCOMPARE(folder.settingsToRead(), startsFromBeside ? beside : folder.settingsFile());
        // For the writable copy both names mean the same file, bin/sys.ini, so there is no second
        // file that could take over.
        if (!startsFromBeside)
            return;
        QCOMPARE(SysIni::read(folder.settingsToRead()).database, QStringLiteral("/srv/office/MainDB.mdb"));
        // The user's folder, xdg/Harvelon, does not exist up to here, and the file written next
        // belongs in it.
        QVERIFY(folder.makeFolders(nullptr));
        QVERIFY(SysIni::write(folder.settingsFile(), QStringLiteral("/home/aoki/own.mdb"), 0, nullptr));
        // The same AppFolder now gives another answer: settingsToRead looks at the disk when it is
        // called, so its result must not be kept across a write of the settings.
        QCOMPARE(folder.settingsToRead(), folder.settingsFile());
    }

    void makeFoldersMakesTheDataFolderOrSaysWhich()
    {
        QTemporaryDir root;
        // Neither a nor a/b exists yet, so the whole chain down to a/b/Harvelon/Data has to be
        // made in one call.
        const AppFolder fresh = AppFolder::resolve({QStringLiteral("/usr/bin"), false, true, root.filePath(QStringLiteral("a/b")), root.path()});
        QString error;
        QVERIFY2(fresh.makeFolders(&error), qPrintable(error));
        QVERIFY(QFileInfo(root.filePath(QStringLiteral("a/b/Harvelon/Data"))).isDir());

        // A file where the folder should be.
        QFile blocker(root.filePath(QStringLiteral("c")));
        // Opening for writing creates the empty file c. A file in the middle of the path stops
        // even root, whom missing permissions would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AppFolder blocked = AppFolder::resolve({QStringLiteral("/usr/bin"), false, true, root.filePath(QStringLiteral("c")), root.path()});
        QVERIFY(!blocked.makeFolders(&error));
        // The error has to name the full folder that was wanted, not just the entry that stood in
        // its way.
        QVERIFY2(error.contains(root.filePath(QStringLiteral("c/Harvelon/Data"))), qPrintable(error));
    }

    // The first start of an installed program: no folder of the user's yet, the template
    // shared. The new database is proposed in the user's folder and opened; the shared folder
    // gets nothing.
    void firstStartOfAnInstalledProgram()
    {
        QTemporaryDir root;
        const QString shared = root.filePath(QStringLiteral("usr/share/harvelon"));
        QVERIFY(TemplateDatabase::create(shared + QStringLiteral("/DBS.mdb"), nullptr));
        // The template is made read-only, as an installed one would be for the user. The start
        // must still end connected to a database made in the user's folder.
        QVERIFY(QFile::setPermissions(shared + QStringLiteral("/DBS.mdb"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Listed once the template is in place, so a later difference can only come from the start
        // itself.
        const QStringList sharedFiles = filesIn(shared);
        // The empty XDG value selects the fallback below home, which gives
        // home/.local/share/Harvelon.
        const AppFolder folder = AppFolder::resolve({root.filePath(QStringLiteral("usr/bin")), false, true, QString(), root.filePath(QStringLiteral("home"))});
        const QString proposed = root.filePath(QStringLiteral("home/.local/share/Harvelon/Data/MainDB.mdb"));

        ScriptedMessages messages;
        FolderNotingPickers pickers;
        UiServices::install(&messages, &pickers, nullptr);
        pickers.queuePath(proposed);
        const DatabaseStartup::Outcome outcome = DatabaseStartup::run(folder, [&] { return DatabaseFiles(folder).createNew(); });
        // Closed ahead of the checks, since a failing one returns at once and the temporary folder
        // would then be removed with the database still open.
        Connection::close();

        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(pickers.requests().size(), 1);
        // The scripted picker returns the queued path whatever was proposed, so the proposal needs
        // a check of its own.
        QCOMPARE(pickers.requests().first().presetPath, proposed);
        QVERIFY(pickers.proposedFolderPresent);
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), proposed);
        QCOMPARE(filesIn(shared), sharedFiles);
    }
};

// No display is needed, since the scripted services stand in for every dialog. The class is
// defined in this source file, so its generated moc code has to be included below it.
QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_AppFolder.moc"
