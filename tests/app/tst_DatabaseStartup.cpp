/*
 * Follows the choice of a database at program start: the one named in sys.ini, then the template
 * with an offer to create a new one, and, when the template fails too, a question between creating
 * and choosing. It also covers the create, backup and switch commands on files. The tests pass
 * callbacks that record their calls, then compare the outcome with the messages shown, the paths
 * asked for and the bytes on disk. Answers and paths are used up in the order queued, so they must
 * be queued before the call in the order the questions arise.
 */
#include "common/AppFolder.h"
#include "app/DatabaseFileName.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseStartup.h"
#include "common/SysIni.h"
#include "support/FileBytes.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/TemplateDatabase.h"
#include "support/FileSizeLimit.h"
#include "support/ForeignLock.h"
#include "support/PageDamage.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a database file command as the menu does: create, or back up the database in use.
QString runCommand(const QString &command, const AppFolder &folder)
{
    // Both commands answer with the path they wrote, or with an empty string when they were
    // cancelled, refused or failed. Every name other than create runs the backup.
    if (command == QStringLiteral("create"))
        return DatabaseFiles(folder).createNew().text();
    // The day is fixed, so the proposed file name does not depend on when the test runs.
    return DatabaseFiles(folder).backup(Connection::location(), QDate(2026, 12, 15));
}

} // namespace

class TestDatabaseStartup : public QObject
{
    Q_OBJECT

    ScriptedMessages messages;
    // The services hold pointers to this member and the one above, so init resets them by
    // assignment and does not replace the objects.
    ScriptedPickers pickers;

private slots:
    void init()
    {
        messages = ScriptedMessages();
        pickers = ScriptedPickers();
        UiServices::install(&messages, &pickers, nullptr);
    }
    void cleanup() { Connection::close(); }

    // The plain start: sys.ini names a sound database, which is opened without a message or an
    // offer to create one.
    void namedDatabaseAndViewerMode()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(TemplateDatabase::create(folder.defaultDatabase(), nullptr));
        // The 1 is the mode flag, which has to come back unchanged as outcome.modeFlag.
        QVERIFY(SysIni::write(folder.settingsFile(), folder.defaultDatabase(), 1, nullptr));
        bool createAsked = false;
        QStringList readFrom;
        // The second callback makes a new database, the third does the first read. Noting
        // Connection::location in the read proves that the connection is already open when it is
        // called.
        const auto outcome = DatabaseStartup::run(
            folder, [&] { createAsked = true; return QString(); }, [&] { readFrom.append(Connection::location().text()); });
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), folder.defaultDatabase());
        QCOMPARE(outcome.modeFlag, 1);
        QVERIFY(!createAsked);
        QCOMPARE(readFrom, QStringList{folder.defaultDatabase()});
        QVERIFY(outcome.readWhileChecked);
        QVERIFY(messages.shown().isEmpty());
    }

    // While a compaction holds the database nothing is opened and nothing new is offered: the
    // user waits and tries again, or ends the program.
    void aDatabaseBeingCompactedIsWaitedFor_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("tried again after the compaction") << true;
        QTest::newRow("given up") << false;
    }
    void aDatabaseBeingCompactedIsWaitedFor()
    {
        QFETCH(bool, retry);
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(TemplateDatabase::create(folder.defaultDatabase(), nullptr));
        QVERIFY(SysIni::write(folder.settingsFile(), folder.defaultDatabase(), 0, nullptr));
        // The lock has to be seen as held before the start runs; without that check the retry row
        // could pass with no compaction in the way.
        ForeignLock compaction(folder.defaultDatabase(), DatabaseLock::Use::Compacting);
        QVERIFY(compaction.isHeld());
        // The compaction ends while the question is up.
        struct EndingCompaction : ScriptedMessages
        {
            ForeignLock *compaction = nullptr;
            Answer show(const Message &message) override
            {
                // The lock goes before the answer is given, so a retry finds the file free. In the
                // row that gives up the file is free as well, which shows that the answer decides
                // and not the lock.
                compaction->ended();
                return ScriptedMessages::show(message);
            }
        } waiting;
        waiting.compaction = &compaction;
        // Yes means try again, No ends the start.
        waiting.queueAnswer(retry ? Messages::Answer::Yes : Messages::Answer::No);
        UiServices::install(&waiting, &pickers, nullptr);
        bool createAsked = false;
        const auto outcome = DatabaseStartup::run(folder, [&] { createAsked = true; return QString(); });
        // One question is enough: the retry after the lock has gone succeeds and does not ask
        // again.
        QCOMPARE(waiting.shown().size(), 1);
        QVERIFY2(waiting.texts().first().contains(QStringLiteral("最適化中です")), qPrintable(waiting.texts().first()));
        QCOMPARE(outcome.connected, retry);
        // Giving up leaves no connection at all. The template is not used in its place, since the
        // user's database exists and is only busy.
        QCOMPARE(Connection::location().text(), retry ? folder.defaultDatabase() : QString());
        QVERIFY(!createAsked);
        QVERIFY(pickers.requests().isEmpty());
        // The member goes back in before the local object that answered here goes out of scope.
        UiServices::install(&messages, &pickers, nullptr);
    }

    // A named database that is gone leads through a warning and the template to the offer to
    // create, and the outcome must carry the database made last, not the template.
    void missingDatabaseFallsBackToTemplateThenCreates()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(SysIni::write(folder.settingsFile(), dir.filePath(QStringLiteral("gone.mdb")), 0, nullptr));
        // Meant for the save dialog that createNew opens from within run.
        pickers.queuePath(folder.defaultDatabase());
        const auto outcome = DatabaseStartup::run(folder, [&] { return DatabaseFiles(folder).createNew(); });
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("前回接続していたデータベースが同場所に存在しません。新規作成起動後、接続変更を行って下さい。")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("データベース接続エラー"));
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), folder.defaultDatabase());
        QCOMPARE(Connection::location().text(), folder.defaultDatabase());
        QCOMPARE(pickers.requests().first().title, QStringLiteral("新規データベースの作成"));
        // The folder started empty, so the template found here was made during the start.
        QVERIFY(QFile::exists(folder.templateDatabase()));
    }

    // Having no sys.ini is a normal first start and gives no warning. With no path queued
    // createNew is cancelled, and the start stays connected to the template with mode flag 0.
    void noSettingsAndCreateCancelledStaysOnTemplate()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        const auto outcome = DatabaseStartup::run(folder, [&] { return DatabaseFiles(folder).createNew(); });
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), folder.templateDatabase());
        QCOMPARE(outcome.modeFlag, 0);
    }

    // The first selection is read while the file's quick check runs; a damaged file is then
    // refused by name as at any other open, unchanged, and the program goes on to a new database.
    void aDamagedDatabaseIsRefusedAfterItsFirstRead()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
        QVERIFY(TemplateDatabase::create(damaged, nullptr));
        {
            // The inner block closes this connection before the pages are damaged, so it cannot
            // write to the file or hold it afterwards.
            SideConnection side(damaged);
            // Each of the 300 rows gets 600 hex digits from 300 random bytes, about 180,000
            // characters in all, so the table spreads over many pages and the damage has something
            // to hit.
            QVERIFY(side.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                             "INSERT INTO 出願管理 (出願ID, 整理番号, 備考) SELECT i, 'P-' || i, hex(randomblob(300)) FROM n")));
        }
        QVERIFY(PageDamage::zeroPages(damaged, 20, 8));
        // Taken after the damage: the point is that the start leaves the broken file exactly as it
        // found it, with no attempt to repair it.
        const QByteArray before = fileBytes(damaged);
        QVERIFY(SysIni::write(folder.settingsFile(), damaged, 0, nullptr));

        QStringList readFrom;
        bool createAsked = false;
        const auto outcome = DatabaseStartup::run(
            folder, [&] { createAsked = true; return QString(); }, [&] { readFrom.append(Connection::location().text()); });
        // Exactly one read, from the damaged file. The read comes before the refusal, and it is
        // not repeated for the template that is opened in its place.
        QCOMPARE(readFrom, QStringList{damaged});
        // False although the read did take place, because the check that ran beside it failed. A
        // caller must look at this flag before relying on what it read.
        QVERIFY(!outcome.readWhileChecked);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("データベース「%1」を開けません。\nデータベースが破損しています。").arg(damaged)),
                 qPrintable(messages.texts().first()));
        QVERIFY(createAsked);
        // The create callback returned an empty string, which counts as cancelled, so the template
        // remains as the connection.
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), folder.templateDatabase());
        QCOMPARE(fileBytes(damaged), before);
    }

    void namedFileThatIsNoDatabaseIsReportedByName()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        const QString bogus = dir.filePath(QStringLiteral("notes.mdb"));
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four kilobytes of the same letter: the file is neither empty nor tiny, so it has to be
        // refused for its content.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY(SysIni::write(folder.settingsFile(), bogus, 0, nullptr));
        const auto outcome = DatabaseStartup::run(folder, [] { return QString(); });
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(bogus));
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), folder.templateDatabase());
    }

    // With an unusable template there is nothing left to fall back on, so the user has to choose
    // between creating a database and opening another.
    void brokenTemplateOffersCreateOrSwitch()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Data/source"))));
        QFile broken(folder.templateDatabase());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a database at all, just text............................................");
        broken.close();
        messages.queueAnswer(Messages::Answer::Ok);  // the message naming the template
        messages.queueAnswer(Messages::Answer::Yes); // create a new database
        pickers.queuePath(dir.filePath(QStringLiteral("fresh.mdb")));
        // The callback given here yields nothing, so fresh.mdb can only come from the recovery's
        // own create step, which takes the queued path.
        const auto outcome = DatabaseStartup::run(folder, [] { return QString(); });
        QVERIFY(messages.texts().first().contains(folder.templateDatabase()));
        QVERIFY(outcome.connected);
        QCOMPARE(outcome.location.text(), dir.filePath(QStringLiteral("fresh.mdb")));

        // The second run has to start unconnected, or the database of the first would still be
        // open when the result is checked.
        Connection::close();
        messages.queueAnswer(Messages::Answer::Ok);
        // No leads to the open dialog. No path is left in the queue, so it counts as cancelled and
        // the start ends without a connection.
        messages.queueAnswer(Messages::Answer::No); // choose an existing one: cancelled
        // Now sys.ini names the broken template itself, so the named database and the fallback are
        // the same unusable file.
        QVERIFY(SysIni::write(folder.settingsFile(), folder.templateDatabase(), 0, nullptr));
        QVERIFY(!DatabaseStartup::run(folder, [] { return QString(); }).connected);
    }

    // Both kinds of slash separate on every platform, since a database location may come from
    // either system.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("windows") << "C:\\Office\\Data\\MainDB.mdb" << "MainDB.mdb" << true;
        QTest::newRow("posix") << "/srv/office/MainDB.mdb" << "MainDB.mdb" << true;
        // The only separator stands at index 1, which is too early. It is not the first separator
        // that counts: "/srv/office/MainDB.mdb" has one at index 0 and is valid, its last being at
        // index 11.
        QTest::newRow("separator too early") << "C\\x.mdb" << QString() << false;
        QTest::newRow("no separator") << "MainDB.mdb" << QString() << false;
    }
    void fileNameRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, valid);
        const auto found = DatabaseFileName::of(RegisterLocation::of(path));
        QCOMPARE(found.has_value(), valid);
        // A refused path holds no value, so the name may be read only in the valid rows.
        if (valid)
            QCOMPARE(*found, name);
    }

    void backupProposalAndCopy()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(TemplateDatabase::create(folder.defaultDatabase(), nullptr));
        QVERIFY(Connection::open(RegisterLocation::of(folder.defaultDatabase()), nullptr));
        // The proposal lies in the folder of the database being backed up, and its name is the
        // base name followed by year, month and day as eight digits, with the month padded to two.
        const QString proposal = dir.filePath(QStringLiteral("Data/MainDB20030310.mdb"));
        pickers.queuePath(proposal);
        QCOMPARE(DatabaseFiles(folder).backup(RegisterLocation::of(folder.defaultDatabase()), QDate(2003, 3, 10)), proposal);
        // The picker hands back what was queued whatever it was offered, so only the recorded
        // request shows that the program proposed this name.
        QCOMPARE(pickers.requests().first().presetPath, proposal);
        QVERIFY(QFile::exists(proposal));
        // A backup is a copy on the side: work goes on in the original, not in the file just
        // written.
        QCOMPARE(Connection::location().text(), folder.defaultDatabase());
    }

    void commandsRefuseTheDatabaseInUseAndTheTemplate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // Two commands against three targets give six rows, and both commands have to give the
        // same reason for the same target.
        for (const char *command : {"create", "backup"}) {
            QTest::addRow("%s onto the database in use", command) << command << "Data/MainDB.mdb" << "使用中";
            // The link has another path but leads to the same file, so comparing path strings
            // would miss it and the database in use would be overwritten.
            QTest::addRow("%s onto a link to it", command) << command << "link.mdb" << "使用中";
            QTest::addRow("%s onto the template", command) << command << "Data/source/DBS.mdb" << "ひな形";
        }
    }
    void commandsRefuseTheDatabaseInUseAndTheTemplate()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        TestDatabase db;
        QVERIFY(db.isValid());
        const AppFolder folder(db.folder());
        // Three rows serve as a mark: had the database been replaced by a new one, the count at
        // the end would not be 3.
        for (int id = 1; id <= 3; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}});
        QVERIFY(TemplateDatabase::ensure(folder.templateDatabase(), nullptr));
        // The first argument is the existing file, the second the link to be made.
        QVERIFY(QFile::link(db.databasePath(), QDir(db.folder()).filePath(QStringLiteral("link.mdb"))));
        // Kept so that the template can be compared byte for byte; a check that it merely exists
        // would miss an overwrite.
        const QByteArray templateBytes = fileBytes(folder.templateDatabase());

        pickers.queuePath(QDir(db.folder()).filePath(target));
        // Refused commands return an empty path, just as cancelled ones do; the single warning is
        // what tells the two apart.
        QCOMPARE(runCommand(command, folder), QString());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(messages.texts().first().contains(reason));
        QCOMPARE(Connection::location().text(), db.databasePath());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 出願管理")).toInt(), 3);
        QCOMPARE(fileBytes(folder.templateDatabase()), templateBytes);
    }

    void fullDiskKeepsTheFileOfTheChosenName_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("create") << "create";
        QTest::newRow("backup") << "backup";
    }
    void fullDiskKeepsTheFileOfTheChosenName()
    {
        QFETCH(QString, command);
        TestDatabase db;
        QVERIFY(db.isValid());
        const AppFolder folder(db.folder());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        QVERIFY(TemplateDatabase::ensure(folder.templateDatabase(), nullptr));
        // The old file gets a folder to itself, so the listing at the end can demand that it is
        // the only entry.
        const QString target = QDir(db.folder()).filePath(QStringLiteral("kept/old.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        writeFile(target, "an older database of that name");

        pickers.queuePath(target);
        // A value neither command returns, so the empty string checked later must come from the
        // command.
        QString result = QStringLiteral("not run");
        {
            // The limit holds only within this block. It ends before the checks, so they run under
            // normal conditions.
            FileSizeLimit disk(8192);
            // If the limit were not in force the command could succeed, and the test would say
            // nothing about a full disk.
            QVERIFY(disk.isActive());
            result = runCommand(command, folder);
        }
        QCOMPARE(result, QString());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(messages.texts().first().contains(target));
        QVERIFY(messages.texts().first().contains(QStringLiteral("元のまま")));
        // The old content must survive whole. Writing straight into the chosen file would already
        // have cut it short by the time the disk was full.
        QCOMPARE(fileBytes(target), QByteArray("an older database of that name"));
        // Hidden files are included, so a half-written temporary file left beside the old one also
        // fails the test.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.mdb")});
        QCOMPARE(Connection::location().text(), db.databasePath());
    }

    // The same promise for the create step inside the recovery at program start, which asks for
    // its file in another way than the menu command.
    void recoveryCreateKeepsTheChosenFileWhenItFails()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Data/source"))));
        // A template full of one letter exists but cannot be opened, which is what brings up the
        // recovery questions.
        writeFile(folder.templateDatabase(), QByteArray(8192, 'x'));
        const QString chosen = dir.filePath(QStringLiteral("Data/chosen.mdb"));
        writeFile(chosen, "what was there before");
        messages.queueAnswer(Messages::Answer::Ok);  // the template cannot be opened
        messages.queueAnswer(Messages::Answer::Yes); // create a new database
        pickers.queuePath(chosen);
        messages.queueAnswer(Messages::Answer::Ok);  // it cannot be created
        // After the failed create the question comes up again, so a second answer is needed; no
        // path is left, which cancels the choice.
        messages.queueAnswer(Messages::Answer::No);  // choose an existing one: cancelled
        // Starts as true, so that the false checked below must have been set by the run.
        bool connected = true;
        {
            // With a limit of 0 no file can grow by a single byte, so the create fails at its
            // first write.
            FileSizeLimit disk(0);
            QVERIFY(disk.isActive());
            connected = DatabaseStartup::run(folder, [] { return QString(); }).connected;
        }
        QVERIFY(!connected);
        QCOMPARE(messages.shown().size(), 4);
        // Index 2 is the third of the four messages, the one about the failed create. It has to
        // name the file the user chose and not a temporary one.
        QVERIFY(messages.texts().at(2).contains(chosen));
        QCOMPARE(fileBytes(chosen), QByteArray("what was there before"));
        // Only files are listed, so the folder Data/source does not count; any other file would be
        // a leftover of the failed create.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chosen.mdb")});
    }

    // A refused switch must not leave the program without a database: the caller passes the
    // current location, and the connection has to be back there afterwards.
    void switchToTextFileIsRefusedAndReconnects()
    {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        QVERIFY(TemplateDatabase::create(folder.defaultDatabase(), nullptr));
        QVERIFY(Connection::open(RegisterLocation::of(folder.defaultDatabase()), nullptr));
        const QString text = dir.filePath(QStringLiteral("text.mdb"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        pickers.queuePath(text);
        RegisterLocation chosen;
        QCOMPARE(DatabaseFiles(folder).switchTo(RegisterLocation::of(folder.defaultDatabase()), &chosen), DatabaseFiles::SwitchOutcome::Refused);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("形式不適合のため指定データベースに接続できませんでした。")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("データベース変更エラー"));
        QCOMPARE(Connection::location().text(), folder.defaultDatabase());
        // The queued path is used up, so the dialog is cancelled. That is told apart from Refused,
        // which has already shown the user a message.
        QCOMPARE(DatabaseFiles(folder).switchTo(RegisterLocation::of(folder.defaultDatabase()), &chosen), DatabaseFiles::SwitchOutcome::Cancelled);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseStartup)
#include "tst_DatabaseStartup.moc"
