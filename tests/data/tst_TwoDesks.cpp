#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/RecordEditing.h"
#include "records/RecordWindowState.h"
#include "support/RowWith.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <cstdio>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// Two programs on one register, as two desks of an office have it: the other desk is this
// executable run a second time, which reads the applications, waits until this one has
// stored, and then stores its own changes.
namespace {

const char *const kRegisterVariable = "HARVELON_OTHER_DESK_REGISTER";
// What the other desk does: change (the default), add, delete, answer, "note N" (the 備考 of
// application N) or "hold N" (a change of that 備考 kept uncommitted until go).
const char *const kRoleVariable = "HARVELON_OTHER_DESK_ROLE";
const QString kHeldNote = QStringLiteral("077の端末");

// Who a desk runs as: its user, group and umask.
struct DeskUser
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    mode_t umask = 022;
};

// A process started as user; one that cannot become it ends at once.
void runAs(QProcess &process, const DeskUser &user)
{
    process.setChildProcessModifier([user] {
        const bool switched = user.uid == ::geteuid()
                              || (::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0);
        if (!switched)
            ::_exit(126);
        ::umask(user.umask);
    });
}

// Whether every user may reach and run program: each folder above it and the file itself.
bool othersMayRun(const QString &program)
{
    for (QFileInfo step(program); !step.isRoot(); step = QFileInfo(step.absolutePath())) {
        struct stat info {};
        if (::stat(QFile::encodeName(step.absoluteFilePath()).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

// Whether a process may take user's ids here: a container may map no other ids.
bool mayRunAs(const DeskUser &user)
{
    QProcess probe;
    runAs(probe, user);
    probe.start(QStringLiteral("/bin/true"), {});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The entries of folder, each as "name mode group" in octal and decimal.
QStringList attributesIn(const QString &folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        struct stat info {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &info) == 0)
            found.append(QStringLiteral("%1 %2 %3").arg(name, QString::number(info.st_mode & 07777, 8), QString::number(info.st_gid)));
    }
    return found;
}

std::unique_ptr<RowSet> openApplications(QString *error)
{
    return RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, error);
}

int runOtherDesk()
{
    QTextStream out(stdout);
    QString error;
    if (!Connection::open(RegisterLocation::of(qEnvironmentVariable(kRegisterVariable)), &error)) {
        out << "cannot open: " << error << Qt::endl;
        return 2;
    }
    auto rows = openApplications(&error);
    if (!rows) {
        out << "cannot read: " << error << Qt::endl;
        return 2;
    }
    const QString role = qEnvironmentVariable(kRoleVariable);
    if (role.startsWith(QStringLiteral("hold "))) {
        // The change is kept uncommitted, so that the files SQLite makes for it can be seen.
        QSqlQuery query(Connection::database());
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))
            || !query.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = '%1' WHERE 出願ID = %2").arg(kHeldNote, role.section(u' ', 1))))
            return 2;
        out << "ready" << Qt::endl;
        QTextStream(stdin).readLine();
        out << (query.exec(QStringLiteral("COMMIT")) ? QStringLiteral("stored") : QStringLiteral("not stored")) << Qt::endl;
        return 0;
    }
    // An adding desk proposes its number from what it read, before the others store theirs.
    RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
    state.setTotalCount(rows->count());
    RecordEditing editing(state, [&] { return rows.get(); });
    if (role == QStringLiteral("add")) {
        if (const QString refusal = editing.add(); !refusal.isEmpty()) {
            out << "cannot add: " << refusal << Qt::endl;
            return 2;
        }
        rows->setValue(QStringLiteral("整理番号"), QStringLiteral("desk%1").arg(QCoreApplication::applicationPid()));
        out << "ready " << rows->value(QStringLiteral("出願ID")).toInt() << Qt::endl;
    } else {
        out << "ready" << Qt::endl;
    }
    QTextStream in(stdin);
    in.readLine();
    const auto change = [&](int id, const QString &column) {
        QString reason;
        moveToRowWith(*rows, QStringLiteral("出願ID"), id);
        rows->setValue(column, QStringLiteral("他の端末"));
        out << id << ": " << (rows->update(&reason) ? QStringLiteral("stored") : reason.section(u'\n', 0, 0)) << Qt::endl;
    };
    if (role == QStringLiteral("add")) {
        if (!editing.write(&error)) {
            out << "refused: " << error << Qt::endl;
            return 1;
        }
        out << "stored " << rows->value(QStringLiteral("出願ID")).toInt() << " told " << editing.renumbered().stored << Qt::endl;
    } else if (role == QStringLiteral("delete")) {
        moveToRowWith(*rows, QStringLiteral("出願ID"), 2);
        out << (rows->remove(&error) ? QStringLiteral("deleted") : error) << Qt::endl;
    } else if (role.startsWith(QStringLiteral("note "))) {
        change(role.section(u' ', 1).toInt(), QStringLiteral("備考"));
    } else if (role == QStringLiteral("answer")) {
        auto entries = RowSet::open(Connection::name, {QStringLiteral("select 内容, 回答, 整理番号 FROM 中間処理管理 WHERE 整理番号 = 'K1'"),
                                                       Schema::intermediate}, &error);
        if (!entries)
            return 2;
        entries->setValue(QStringLiteral("回答"), QStringLiteral("他の端末の回答"));
        out << (entries->update(&error) ? QStringLiteral("answered") : error) << Qt::endl;
        change(3, QStringLiteral("備考"));
    } else {
        change(2, QStringLiteral("備考"));
        change(1, QStringLiteral("発明の名称"));
    }
    return 0;
}

// Another desk, this executable run again in one of its roles; started() waits until it has
// read the register.
struct OtherDesk
{
    QProcess process;
    QByteArray readyLine;

    bool start(const QString &databasePath, const QString &role, const DeskUser &user = {})
    {
        runAs(process, user);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kRegisterVariable), databasePath);
        environment.insert(QString::fromLatin1(kRoleVariable), role);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {});
        if (!process.waitForStarted() || !process.waitForReadyRead(30000))
            return false;
        readyLine = process.readLine().trimmed();
        return readyLine.startsWith("ready");
    }
    void go() { process.write("go\n"); }
    // What it printed after go, a line each; empty when it did not end well.
    QStringList told()
    {
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {QString::fromUtf8(process.readAll())};
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// The 備考 of every application of the register file at path, "ID:備考" in the order of ID.
QString notesIn(const QString &path)
{
    QString notes;
    {
        QSqlDatabase read = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        read.setDatabaseName(path);
        read.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (read.open())
            notes = TestDatabase::scalarOn(read, QStringLiteral("select group_concat(出願ID || ':' || coalesce(備考, '-')) "
                                                                "from (select * from 出願管理 order by 出願ID)")).toString();
    }
    QSqlDatabase::removeDatabase(path);
    return notes;
}

// An office's register of three applications in a folder of its group (setgid, 02770; the
// register 0660, the other user's), and the two users of the group at it: one whose umask is 077
// and one with the usual 022. Under the superuser they are two users of their own (ids that no
// account has), neither of them the superuser, whom SQLite lets give its files away; otherwise
// this user twice, in a group of theirs other than the one new files get where there is one.
struct GroupFolder
{
    TestDatabase db;
    DeskUser keeping{::geteuid(), ::getegid(), 077};
    DeskUser other;
    QString folder;
    QString database;
    bool twoUsers = false;

    bool make()
    {
        if (!db.isValid())
            return false;
        for (int id : {1, 2, 3})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"発明の名称", QStringLiteral("名称%1").arg(id)}});
        Connection::close();
        const DeskUser first{64001, 64000, 077};
        const DeskUser second{64002, 64000, 022};
        twoUsers = ::geteuid() == 0 && othersMayRun(QCoreApplication::applicationFilePath()) && othersMayRun(QStringLiteral(HARVELON_CLI))
                   && mayRunAs(first) && mayRunAs(second);
        if (twoUsers) {
            keeping = first;
            other = second;
        } else {
            gid_t groups[64];
            const int count = ::getgroups(64, groups);
            for (int i = 0; i < count; ++i) {
                if (groups[i] != ::getegid())
                    keeping.gid = other.gid = groups[i];
            }
        }
        database = db.databasePath();
        folder = QFileInfo(database).absolutePath();
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray databaseName = QFile::encodeName(database);
        return ::chmod(QFile::encodeName(db.folder()).constData(), 0755) == 0 && ::chown(folderName.constData(), uid_t(-1), other.gid) == 0
               && ::chmod(folderName.constData(), 02770) == 0 && ::chown(databaseName.constData(), other.uid, other.gid) == 0
               && ::chmod(databaseName.constData(), 0660) == 0;
    }
};

} // namespace

class TestTwoDesks : public QObject
{
    Q_OBJECT

private slots:
    void theSecondWriterOfARowIsToldAndOtherRowsPassUntouched()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id : {1, 2, 3})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"発明の名称", QStringLiteral("名称%1").arg(id)}});

        OtherDesk other;
        QVERIFY(other.start(db.databasePath(), QStringLiteral("change")));

        auto mine = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, nullptr);
        QVERIFY(mine);
        QString error;
        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 1));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("この端末"));
        QVERIFY2(mine->update(&error), qPrintable(error));
        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 3));
        mine->setValue(QStringLiteral("備考"), QStringLiteral("この端末"));
        QVERIFY2(mine->update(&error), qPrintable(error));

        other.go();
        QCOMPARE(other.told(), (QStringList{QStringLiteral("2: stored"),
                                    QStringLiteral("1: この出願は他の端末で変更されています。")}));
        QCOMPARE(TestDatabase::joined("select 発明の名称 from 出願管理 order by 出願ID"), QStringLiteral("この端末,名称2,名称3"));
        QCOMPARE(TestDatabase::joined("select coalesce(備考, '-') from 出願管理 order by 出願ID"), QStringLiteral("-,他の端末,この端末"));
    }

    // Two desks add at once, both proposing the number that follows what they read: each
    // application gets a number of its own, and the desk that was second is told its number.
    void twoDesksAddingAtOnceGetNumbersOfTheirOwn()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id : {1, 2000})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}});
        OtherDesk first;
        OtherDesk second;
        QVERIFY(first.start(db.databasePath(), QStringLiteral("add")));
        QVERIFY(second.start(db.databasePath(), QStringLiteral("add")));
        QCOMPARE(first.readyLine, QByteArray("ready 2001"));
        QCOMPARE(second.readyLine, QByteArray("ready 2001"));
        first.go();
        second.go();
        const QStringList told = first.told() + second.told();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.contains(QStringLiteral("stored 2001 told 0")), qPrintable(told.join(u'|')));
        QVERIFY2(told.contains(QStringLiteral("stored 2002 told 2002")), qPrintable(told.join(u'|')));
        QCOMPARE(TestDatabase::joined("select 出願ID from 出願管理 order by 出願ID"), QStringLiteral("1,2000,2001,2002"));
        QCOMPARE(TestDatabase::scalar("select count(distinct 整理番号) from 出願管理 where 出願ID > 2000").toInt(), 2);
    }

    // Three desks: one deletes an application that this desk is editing, one changes a sub-list
    // row and another application that this desk changes too. Nothing is stored for the
    // application that is gone; the conflicting store keeps what was typed and goes through the
    // next time; nobody's store is lost.
    void threeDesksOneOfThemDeleting()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id : {1, 2, 3}) {
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("K%1").arg(id)}});
            TestDatabase::insert(Schema::intermediate, {{"整理番号", QStringLiteral("K%1").arg(id)}, {"内容", "通知"}});
        }
        auto mine = openApplications(nullptr);
        QVERIFY(mine);
        // The sub-lists of applications 1 and 2, read before the other desks store.
        std::map<int, std::unique_ptr<RowSet>> lists;
        for (int id : {1, 2}) {
            lists[id] = RowSet::open(Connection::name, {QStringLiteral("select 内容, 回答, 整理番号 FROM 中間処理管理 WHERE 整理番号 = ?"),
                                                        Schema::intermediate, {}, {QStringLiteral("K%1").arg(id)}}, nullptr);
            QVERIFY(lists[id]);
            lists[id]->setBatch(true);
        }
        RowSet *entries = nullptr;
        RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
        state.setTotalCount(3);
        RecordEditing editing(state, [&] { return mine.get(); }, [&] { return QList<RowSet *>{entries}; },
                              {QStringLiteral("出願"), {QStringLiteral("中間処理")}});
        const auto show = [&](int id) {
            QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), id));
            entries = lists[id].get();
        };

        OtherDesk deleting;
        OtherDesk answering;
        QVERIFY(deleting.start(db.databasePath(), QStringLiteral("delete")));
        QVERIFY(answering.start(db.databasePath(), QStringLiteral("answer")));
        show(2);
        entries->setValue(QStringLiteral("回答"), QStringLiteral("消える出願への回答"));
        deleting.go();
        answering.go();
        QCOMPARE(deleting.told(), QStringList{QStringLiteral("deleted")});
        QCOMPARE(answering.told(), (QStringList{QStringLiteral("answered"), QStringLiteral("3: stored")}));

        QString error;
        QVERIFY(!editing.write(&error));
        QVERIFY(editing.lastConflict().recordDeleted);
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理管理 where 回答 = '消える出願への回答'").toInt(), 0);

        show(1);
        entries->setValue(QStringLiteral("回答"), QStringLiteral("この端末の回答"));
        mine->setValue(QStringLiteral("備考"), QStringLiteral("この端末の備考"));
        QVERIFY(!editing.write(&error));
        QCOMPARE(editing.lastConflict().lines,
                 QStringList{QStringLiteral("中間処理の行「通知」の回答: 他の端末「他の端末の回答」、入力「この端末の回答」")});
        QVERIFY2(editing.write(&error), qPrintable(error));

        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 3));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("この端末の名称"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(mine->update(&error), qPrintable(error));

        QCOMPARE(TestDatabase::joined("select 出願ID || ':' || coalesce(備考, '-') || ':' || coalesce(発明の名称, '-') from 出願管理 order by 出願ID"),
                 QStringLiteral("1:この端末の備考:-,3:他の端末:この端末の名称"));
        QCOMPARE(TestDatabase::joined("select 整理番号 || ':' || coalesce(回答, '-') from 中間処理管理 order by 整理番号"),
                 QStringLiteral("K1:この端末の回答,K2:-,K3:-"));
    }

    // An office's register in a group folder (setgid, the register 0660), one desk of whose user
    // keeps new files to themselves (umask 077): what that desk makes or replaces there (the lock
    // file, SQLite's journal, the compacted register, the dated backup of the nightly compaction)
    // stays the group's, so that the other desk still opens, locks and stores, and nothing
    // stored is lost.
    void aDeskWithUmask077InAGroupFolderLeavesTheFilesToTheGroup()
    {
        if (TestDatabase::onServer())
            QSKIP("a umask shapes the files of a file register only");
        GroupFolder office;
        QVERIFY(office.make());
        const QString &folder = office.folder;
        const QString &database = office.database;
        const DeskUser &keeping = office.keeping;
        const DeskUser &other = office.other;
        const auto groupsFiles = [&](const QStringList &names) {
            QStringList files;
            for (const QString &name : names)
                files.append(QStringLiteral("%1 660 %2").arg(name).arg(other.gid));
            return files;
        };

        // The desk keeping its files holds a change open; the other desk locks beside it.
        OtherDesk holding;
        QVERIFY(holding.start(database, QStringLiteral("hold 1"), keeping));
        OtherDesk noting;
        const bool noted = noting.start(database, QStringLiteral("note 2"), other);
        QCOMPARE(attributesIn(folder), groupsFiles({QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB.mdb-journal"), QStringLiteral("MainDB.mdb.lock")}));
        QVERIFY2(noted, noting.readyLine.constData());
        holding.go();
        QCOMPARE(holding.told(), QStringList{QStringLiteral("stored")});
        noting.go();
        QCOMPARE(noting.told(), QStringList{QStringLiteral("2: stored")});
        QCOMPARE(attributesIn(folder), groupsFiles({QStringLiteral("MainDB.mdb")}));

        // The nightly compaction, run by the desk that keeps its files.
        QProcess compaction;
        runAs(compaction, keeping);
        compaction.start(QStringLiteral(HARVELON_CLI), {QStringLiteral("compact"), QStringLiteral("--backup"), database});
        QVERIFY(compaction.waitForFinished(60000));
        QVERIFY2(compaction.exitCode() == 0, compaction.readAllStandardError().constData());
        const QString backup = QDir(folder).entryList({QStringLiteral("MainDB????????.mdb")}).value(0);
        QVERIFY(QRegularExpression(QStringLiteral("^MainDB\\d{8}\\.mdb$")).match(backup).hasMatch());
        QCOMPARE(attributesIn(folder), groupsFiles({QStringLiteral("MainDB.mdb"), backup}));

        // The desk keeping its files ends in the middle of a change: the other desk plays its
        // journal back.
        OtherDesk ending;
        QVERIFY(ending.start(database, QStringLiteral("hold 2"), keeping));
        ending.process.kill();
        QVERIFY(ending.process.waitForFinished());
        QCOMPARE(attributesIn(folder), groupsFiles({QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB.mdb-journal"), QStringLiteral("MainDB.mdb.lock"), backup}));
        OtherDesk after;
        QVERIFY2(after.start(database, QStringLiteral("note 3"), other), after.readyLine.constData());
        after.go();
        QCOMPARE(after.told(), QStringList{QStringLiteral("3: stored")});
        QCOMPARE(attributesIn(folder), groupsFiles({QStringLiteral("MainDB.mdb"), backup}));

        QCOMPARE(notesIn(QDir(folder).filePath(backup)), QStringLiteral("1:%1,2:他の端末,3:-").arg(kHeldNote));
        QCOMPARE(notesIn(database), QStringLiteral("1:%1,2:他の端末,3:他の端末").arg(kHeldNote));
    }

    // A desk ends in the middle of a change in a group folder without setgid: SQLite gives the
    // journal the register's permissions but the group of the user who made it, which the other
    // users need not be in. Their desks name the file they cannot read and who can play it back,
    // instead of calling the register no database; the desk that made it plays it back.
    void aJournalTheOtherUserCannotReadIsNamed()
    {
        if (TestDatabase::onServer())
            QSKIP("a umask shapes the files of a file register only");
        GroupFolder office;
        QVERIFY(office.make());
        if (!office.twoUsers)
            QSKIP("two users of one group are run by the superuser");
        OtherDesk ending;
        QVERIFY(ending.start(office.database, QStringLiteral("hold 2"), office.keeping));
        ending.process.kill();
        QVERIFY(ending.process.waitForFinished());
        const QString journal = office.database + QStringLiteral("-journal");
        // The group of that user alone, as the folder without setgid gives it.
        QVERIFY(::chown(QFile::encodeName(journal).constData(), uid_t(-1), gid_t(office.keeping.uid)) == 0);

        OtherDesk refused;
        QVERIFY(!refused.start(office.database, QStringLiteral("note 3"), office.other));
        QVERIFY2(refused.readyLine.contains(journal.toUtf8()) && refused.readyLine.contains("読めません"), refused.readyLine.constData());
        OtherDesk maker;
        QVERIFY2(maker.start(office.database, QStringLiteral("note 1"), office.keeping), maker.readyLine.constData());
        maker.go();
        QCOMPARE(maker.told(), QStringList{QStringLiteral("1: stored")});
        OtherDesk after;
        QVERIFY2(after.start(office.database, QStringLiteral("note 3"), office.other), after.readyLine.constData());
        after.go();
        QCOMPARE(after.told(), QStringList{QStringLiteral("3: stored")});
        QCOMPARE(notesIn(office.database), QStringLiteral("1:他の端末,2:-,3:他の端末"));
    }

    // A compaction of the desk keeping its files, stopped before its temporary file took the
    // register's permissions, leaves a file the other user may not read. Nothing proves it
    // incomplete or the same as the register, so the other user's nightly compaction leaves it
    // and says so, as it does for a temporary file that differs.
    void aTemporaryFileTheOtherUserCannotReadIsLeft()
    {
        if (TestDatabase::onServer())
            QSKIP("a umask shapes the files of a file register only");
        GroupFolder office;
        QVERIFY(office.make());
        if (!office.twoUsers && ::geteuid() == 0)
            QSKIP("the superuser reads every file, and no second user can run the program here");
        const QString temporary = office.folder + QStringLiteral("/MainDB_temp.mdb");
        QVERIFY(QFile::copy(office.database, temporary));
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), temporary);
            copy.setDatabaseName(temporary);
            QVERIFY(copy.open());
            QVERIFY(QSqlQuery(copy).exec(QStringLiteral("UPDATE 出願管理 SET 発明の名称 = '一時ファイルだけの名称' WHERE 出願ID = 1")));
        }
        QSqlDatabase::removeDatabase(temporary);
        const QByteArray name = QFile::encodeName(temporary);
        QVERIFY(::chown(name.constData(), office.keeping.uid, office.keeping.gid) == 0);
        QVERIFY(::chmod(name.constData(), office.twoUsers ? 0600 : 0) == 0);

        QProcess compaction;
        runAs(compaction, office.other);
        compaction.start(QStringLiteral(HARVELON_CLI), {QStringLiteral("compact"), office.database});
        QVERIFY(compaction.waitForFinished(60000));
        const QString said = QString::fromUtf8(compaction.readAllStandardError());
        QCOMPARE(compaction.exitCode(), 1);
        QVERIFY2(said.contains(temporary) && said.contains(QStringLiteral("読めない")), qPrintable(said));
        QVERIFY(QFileInfo::exists(temporary));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kRegisterVariable))
        return runOtherDesk();
    TestTwoDesks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TwoDesks.moc"
