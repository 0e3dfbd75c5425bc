/*
 * Runs the create, switch and closing commands with scripted answers and compares the outcome each
 * returns: the next step for the window, a location, and the startAdding and switched flags. After
 * a command that changes the database, the test hands the new location back through adopt, as
 * later refusals and templateInUse depend on it. Setup gives each slot and data row empty scripts
 * and a fresh folder. The connection is shared by the whole process, so cleanup closes it after
 * each run.
 */
#include "app/DatabaseCommands.h"
#include "common/AppFolder.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/TemplateDatabase.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets QTest carry an Answer in a data column; addColumn and QFETCH need a type known to
// QMetaType.
Q_DECLARE_METATYPE(Messages::Answer)

// The database commands as the main window runs them, without the window: what each leaves the
// window to show, the template's refusal of applications, and how a pending record is settled
// on closing.
class TestDatabaseCommands : public QObject
{
    Q_OBJECT

    ScriptedMessages messages;
    ScriptedPickers pickers;
    // Held by pointer so that init can replace it: assigning a new directory removes the one of
    // the previous run from the disk.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppFolder> folder;

    // A folder with its template and a working database, connected and in use.
    DatabaseCommands inUse()
    {
        DatabaseCommands commands(*folder);
        // QVERIFY leaves its function with a plain return, which does not compile where a value is
        // returned. The void lambda makes it usable here, but a failure ends only the lambda and
        // inUse still goes on.
        [&] {
            QVERIFY(TemplateDatabase::create(folder->templateDatabase(), nullptr));
            QVERIFY(TemplateDatabase::create(folder->defaultDatabase(), nullptr));
            QVERIFY(Connection::open(RegisterLocation::of(folder->defaultDatabase()), nullptr));
        }();
        // Opening the connection does not tell this object which database is in use; adopt does.
        commands.adopt(RegisterLocation::of(folder->defaultDatabase()));
        return commands;
    }

private slots:
    void init()
    {
        // Assigning fresh objects drops queued answers and recorded messages of the previous run,
        // while the members keep the addresses that are installed below.
        messages = ScriptedMessages();
        pickers = ScriptedPickers();
        UiServices::install(&messages, &pickers, nullptr);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("Data"))));
        // Built straight from a path, without the rule of resolve, so settings, template and
        // databases all lie below the temporary folder.
        folder = std::make_unique<AppFolder>(dir->path());
        QVERIFY(QDir().mkpath(QFileInfo(folder->templateDatabase()).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(folder->defaultDatabase()).absolutePath()));
    }
    // QTest calls this after a failed slot as well, so an early return cannot leave a database
    // open for the next one.
    void cleanup() { Connection::close(); }

    void settleOnClose_data()
    {
        QTest::addColumn<bool>("shutdown");
        QTest::addColumn<Messages::Answer>("answer");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("done"); // what was done to the record, in order
        QTest::addColumn<int>("questions");
        QTest::newRow("logout, storable") << true << Messages::Answer::No << true << true << "quiet" << 0;
        // At logout nobody is asked. The quiet store returns false, the record is discarded, and
        // closing goes ahead all the same, giving "quiet discard" and no question.
        QTest::newRow("logout, refused by the checks") << true << Messages::Answer::No << false << true << "quiet discard" << 0;
        QTest::newRow("stored when asked") << false << Messages::Answer::Yes << true << true << "store" << 1;
        // The one case that keeps the window open: the user wanted the record stored and the store
        // failed. Nothing is discarded, so the input is still there to correct.
        QTest::newRow("store asked for and refused") << false << Messages::Answer::Yes << false << false << "store" << 1;
        QTest::newRow("discarded when asked") << false << Messages::Answer::No << true << true << "discard" << 1;
    }
    void settleOnClose()
    {
        QFETCH(bool, shutdown);
        QFETCH(Messages::Answer, answer);
        QFETCH(bool, storable);
        QFETCH(bool, closes);
        QFETCH(QString, done);
        QFETCH(int, questions);
        messages.queueAnswer(answer);
        QStringList steps;
        // The callbacks go by position: store quietly, store after asking, discard. Each notes its
        // name, so the joined steps show both which ones ran and in what order; the two stores
        // report the row's storable value.
        const DatabaseCommands::PendingRecord record{[&] { steps.append(QStringLiteral("quiet")); return storable; },
                                                     [&] { steps.append(QStringLiteral("store")); return storable; },
                                                     [&] { steps.append(QStringLiteral("discard")); }};
        QCOMPARE(DatabaseCommands::settleOnClose(shutdown, record), closes);
        QCOMPARE(steps.join(QLatin1Char(' ')), done);
        QCOMPARE(messages.shown().size(), questions);
        if (questions)
            QCOMPARE(messages.texts().first(), QStringLiteral("編集中の内容を登録しますか？"));
    }

    // Being the template depends only on the adopted location: the same object changes its answer
    // after adopt, with no new connection opened.
    void onlyTheTemplateRefusesApplications()
    {
        DatabaseCommands commands = inUse();
        QVERIFY(!commands.templateInUse());
        commands.adopt(RegisterLocation::of(folder->templateDatabase()));
        QVERIFY(commands.templateInUse());
        messages.queueAnswer(Messages::Answer::No);
        QVERIFY(!commands.offerDatabaseInsteadOfTemplate());
        QVERIFY(messages.texts().first().contains(QStringLiteral("ひな形")));
        messages.queueAnswer(Messages::Answer::Yes);
        // Yes alone gives true. No path is queued here, so the call only reports the user's
        // consent.
        QVERIFY(commands.offerDatabaseInsteadOfTemplate());
    }

    void createShowsTheNewDatabaseAndStartsItsFirstApplication()
    {
        DatabaseCommands commands = inUse();
        const QString target = dir->filePath(QStringLiteral("Data/new.mdb"));
        pickers.queuePath(target);
        const DatabaseCommands::Outcome made = commands.create();
        QCOMPARE(made.next, DatabaseCommands::Next::Connected);
        QCOMPARE(made.location.text(), target);
        QVERIFY(made.startAdding);
        QCOMPARE(Connection::location().text(), target);
        // Creating is not reported as a switch, even though the connection moved to another file.
        QVERIFY(!made.switched);

        // Cancelled, or refused for the file in use: the window stays as it is.
        commands.adopt(RegisterLocation::of(target));
        // The queued path was used up by the first create, so this dialog comes back empty, which
        // counts as cancelled.
        QCOMPARE(commands.create().next, DatabaseCommands::Next::Same);
        // The same path again, now the database in use after adopt. The refusal gives the same
        // next step as a cancel, and the connection must stay where it was.
        pickers.queuePath(target);
        const DatabaseCommands::Outcome refused = commands.create();
        QCOMPARE(refused.next, DatabaseCommands::Next::Same);
        QVERIFY(!refused.startAdding);
        QCOMPARE(Connection::location().text(), target);
    }

    void switchTellsWhatTheWindowShows()
    {
        DatabaseCommands commands = inUse();
        const QString other = dir->filePath(QStringLiteral("Data/other.mdb"));
        QVERIFY(TemplateDatabase::create(other, nullptr));
        pickers.queuePath(other);
        const DatabaseCommands::Outcome switched = commands.switchDatabase();
        QCOMPARE(switched.next, DatabaseCommands::Next::Connected);
        QCOMPARE(switched.location.text(), other);
        QVERIFY(switched.switched && !switched.startAdding);
        // The switch is told only when the window asks, once it shows the database.
        QVERIFY(messages.shown().isEmpty());
        commands.adopt(switched.location);
        // The text names the file without its folder: Data/other.mdb is told as other.mdb.
        commands.tellSwitched(switched);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("データベースother.mdbへの接続が完了しました。")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("連結データベース変更完了！"));

        // A file that is no database: the one in use is connected again.
        messages.clear();
        const QString notes = dir->filePath(QStringLiteral("notes.mdb"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        pickers.queuePath(notes);
        const DatabaseCommands::Outcome refused = commands.switchDatabase();
        // A refused file still costs the old connection for a moment, so the outcome differs from
        // Same: the previous database had to be opened again.
        QCOMPARE(refused.next, DatabaseCommands::Next::PreviousAgain);
        QCOMPARE(Connection::location().text(), other);
        // Asked for a refused switch, this adds nothing, which is why the count below stays at
        // one.
        commands.tellSwitched(refused);
        QCOMPARE(messages.shown().size(), 1); // the refusal alone

        // When the one in use has gone meanwhile, the window is to show the template.
        QVERIFY(QFile::rename(other, dir->filePath(QStringLiteral("moved.mdb"))));
        // The text file is refused as before, but the way back to other.mdb now fails too because
        // it was renamed. That leaves the template, reported as Connected with switched false.
        pickers.queuePath(notes);
        const DatabaseCommands::Outcome fellBack = commands.switchDatabase();
        QCOMPARE(fellBack.next, DatabaseCommands::Next::Connected);
        QCOMPARE(fellBack.location.text(), folder->templateDatabase());
        QVERIFY(!fellBack.switched);

        // A new picker has no paths queued, so the dialog is cancelled before any connection is
        // touched.
        pickers = ScriptedPickers();
        QCOMPARE(commands.switchDatabase().next, DatabaseCommands::Next::Same);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCommands)
#include "tst_DatabaseCommands.moc"
