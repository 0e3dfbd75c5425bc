/*
 * Checks what the main window says when another holder already has the lock of a database, both at
 * start-up and when the user switches to it. ForeignLock plays the other program and must hold its
 * lock before the window opens the file. In both cases the database is opened all the same, and
 * the message only informs.
 */
#include "data/Connection.h"
#include "files/DatabaseLock.h"
#include "support/ForeignLock.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QtTest>

// Two Harvelons on one database would overwrite each other's changes, and the compaction tool
// would delete the file under them: the program that comes second is told.
class TestDatabaseInUse : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(reset()); }
    void cleanup() { db.reset(); }

    void aSecondProgramOnTheDatabaseIsTold_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held by another program") << true;
        QTest::newRow("free") << false;
    }
    void aSecondProgramOnTheDatabaseIsTold()
    {
        QFETCH(bool, held);
        // The connection is closed first so that the other holder can come first and the program
        // second.
        Connection::close();
        std::unique_ptr<ForeignLock> other;
        if (held) {
            other = std::make_unique<ForeignLock>(db->databasePath());
            QVERIFY(other->isHeld());
        }
        auto w = start();
        QVERIFY(w);
        QCOMPARE(Connection::location().text(), db->databasePath());
        // Without another holder nothing is said, and the lock file exists because the program has
        // taken the database for itself.
        if (!held) {
            QVERIFY(messages.shown().isEmpty());
            QVERIFY(QFileInfo::exists(DatabaseLock::fileOf(db->databasePath())));
            return;
        }
        QCOMPARE(messages.shown().size(), 1);
        const Messages::Message warning = messages.shown().first();
        // Changes of other desks are detected at every store: the desk is told, not warned.
        QCOMPARE(warning.icon, Messages::Icon::Information);
        QCOMPARE(warning.title, QStringLiteral("データベース使用中"));
        QVERIFY2(warning.text.contains(QStringLiteral("お知らせします")) && !warning.text.contains(QStringLiteral("失われる")),
                 qPrintable(warning.text));
        QVERIFY(warning.text.contains(db->databasePath()));
        // The process number of the holder is part of the text, which lets the user find the other
        // program.
        QVERIFY(warning.text.contains(QString::number(other->pid())));
    }

    void switchingToADatabaseInUseIsTold()
    {
        auto w = start();
        QVERIFY(w);
        const QString other = db->folder() + QStringLiteral("/Other.mdb");
        // A copy is a valid register under another path, so the lock concerns only the file
        // switched to and not the one open at the start.
        QVERIFY(QFile::copy(db->databasePath(), other));
        ForeignLock lock(other);
        QVERIFY(lock.isHeld());
        pickers.queuePath(other);
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        QCOMPARE(Connection::location().text(), other);
        QCOMPARE(messages.shown().first().title, QStringLiteral("データベース使用中"));
        QVERIFY(messages.shown().first().text.contains(other));
    }
};

QTEST_MAIN(TestDatabaseInUse)
#include "window_tst_DatabaseInUse.moc"
