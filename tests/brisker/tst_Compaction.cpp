#include "CompactionFixture.h"

#include "brisker/Compaction.h"
#include "common/SysIni.h"
#include "files/DatabaseBackup.h"
#include "files/DatabaseLock.h"
#include "files/RegisterLeftovers.h"
#include "support/FileBytes.h"
#include "support/ForeignLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CompactionFixture;

namespace {

const QDate kDay(2003, 3, 10);
const QString kDatabase = QStringLiteral("MainDB.mdb");
const QString kTemporary = QStringLiteral("MainDB_temp.mdb");
const QString kBackup = QStringLiteral("MainDB20030310.mdb");
// What the failure of a step says; a database refused before the first step is told without it.
const QString kAStepFailed = QStringLiteral("で失敗しました");

enum class Failing { Backup, Compact, Check, Attributes, Replace };

// The files of a compaction, one of whose steps fails as a full disk or a refused file would
// make it fail.
class FailingFiles : public CompactionFiles
{
public:
    explicit FailingFiles(Failing failing)
        : m_failing(failing)
    {
    }

    bool copy(const QString &database, const QString &target, QString *error) override
    {
        return m_failing == Failing::Backup ? refuse(error) : CompactionFiles::copy(database, target, error);
    }
    bool compactInto(const QString &database, const QString &target, QString *error) override
    {
        if (m_failing == Failing::Compact) {
            // The disk filled up half-way: part of a file lies at the target.
            QFile partial(target);
            if (partial.open(QIODevice::WriteOnly))
                partial.write(QByteArray(4096, '\0'));
            return refuse(error);
        }
        if (!CompactionFiles::compactInto(database, target, error))
            return false;
        if (m_failing == Failing::Check) {
            // A compaction that lost a row.
            SqliteFile compacted(target, SQLITE_OPEN_READWRITE);
            return compacted.exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID = 3"), error);
        }
        return true;
    }
    bool adoptAttributes(const QString &original, const QString &copy, QString *note, QString *error) override
    {
        return m_failing == Failing::Attributes ? refuse(error) : CompactionFiles::adoptAttributes(original, copy, note, error);
    }
    bool replace(const QString &from, const QString &to, QString *error) override
    {
        return m_failing == Failing::Replace ? refuse(error) : CompactionFiles::replace(from, to, error);
    }

private:
    static bool refuse(QString *error)
    {
        *error = QStringLiteral("ディスクに空きがありません");
        return false;
    }

    Failing m_failing;
};

// The files of a compaction whose program is killed right after one of its steps, as a power
// cut or an impatient user would end it.
class KilledFiles : public CompactionFiles
{
public:
    explicit KilledFiles(int killedAfter)
        : m_killedAfter(killedAfter)
    {
    }

    bool copy(const QString &database, const QString &target, QString *error) override
    {
        return stepped(CompactionFiles::copy(database, target, error));
    }
    bool compactInto(const QString &database, const QString &target, QString *error) override
    {
        return stepped(CompactionFiles::compactInto(database, target, error));
    }
    bool adoptAttributes(const QString &original, const QString &copy, QString *note, QString *error) override
    {
        return stepped(CompactionFiles::adoptAttributes(original, copy, note, error));
    }
    bool replace(const QString &from, const QString &to, QString *error) override
    {
        return stepped(CompactionFiles::replace(from, to, error));
    }

private:
    bool stepped(bool done)
    {
        if (++m_steps == m_killedAfter)
            ::raise(SIGKILL);
        return done;
    }

    int m_killedAfter;
    int m_steps = 0;
};

} // namespace

class TestCompaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    SqliteFile::TableCounts m_counts;

    QString database() const { return m_db->databasePath(); }
    QString dataFolder() const { return QFileInfo(database()).absolutePath(); }
    QString inData(const QString &name) const { return dataFolder() + u'/' + name; }

    // Every row of the database as it was: in the database itself after any compaction.
    void compactsAgainKeepingEveryRow()
    {
        Compaction again(RegisterLocation::of(database()));
        QVERIFY2(again.run(true, kDay), qPrintable(again.failureText()));
        QCOMPARE(counts(database()), m_counts);
        QCOMPARE(counts(inData(kBackup)), m_counts);
        QCOMPARE(filesIn(dataFolder()), (QStringList{kDatabase, kBackup}));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(fillWithFreeSpace());
        m_counts = counts(database());
        QCOMPARE(m_counts.value(Schema::applications), 10);
    }
    void cleanup() { m_db.reset(); }

    void pathsOfTheSettingsAndTheDay()
    {
        const QString folder = m_db->folder() + QStringLiteral("/出願管理");
        const QString path = folder + QStringLiteral("/Data/MainDB.mdb");
        const QString settings = m_db->folder() + QStringLiteral("/sys.ini");
        // As Harvelon writes it at shutdown: the path in the Japanese code page, then the mode.
        QVERIFY(SysIni::write(settings, path, 1, nullptr));
        QCOMPARE(SysIni::read(settings).database, path);
        QCOMPARE(SysIni::read(m_db->folder() + QStringLiteral("/none.ini")).database, QString());
        QCOMPARE(DatabaseBackup::datedName(path, kDay), folder + QStringLiteral("/Data/MainDB20030310.mdb"));
        QCOMPARE(RegisterLeftovers::temporaryPath(path), folder + QStringLiteral("/Data/MainDB_temp.mdb"));
        QCOMPARE(Compaction::sizeText(0), QStringLiteral("0"));
        QCOMPARE(Compaction::sizeText(999), QStringLiteral("999"));
        QCOMPARE(Compaction::sizeText(1000), QStringLiteral("1,000"));
        QCOMPARE(Compaction::sizeText(1234567), QStringLiteral("1,234,567"));
    }

    void compactsKeepingEveryTableAndRow_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("with a backup") << true;
        QTest::newRow("without a backup") << false;
    }
    void compactsKeepingEveryTableAndRow()
    {
        QFETCH(bool, backup);
        const qint64 before = QFileInfo(database()).size();
        Compaction compaction(RegisterLocation::of(database()));
        QVERIFY2(compaction.run(backup, kDay), qPrintable(compaction.failureText()));
        QCOMPARE(compaction.sizeBefore(), before);
        QCOMPARE(compaction.sizeAfter(), QFileInfo(database()).size());
        QVERIFY(compaction.sizeAfter() < before);
        QCOMPARE(counts(database()), m_counts);
        SqliteFile compacted(database(), SQLITE_OPEN_READONLY);
        QString error;
        QCOMPARE(compacted.column(QStringLiteral("PRAGMA integrity_check"), &error), QStringList{QStringLiteral("ok")});
        QCOMPARE(compacted.column(QStringLiteral("SELECT 整理番号 FROM 出願管理 WHERE 出願ID = 7"), &error), QStringList{QStringLiteral("P-7")});

        // Neither a temporary file nor the lock stays behind.
        const QStringList expected = backup ? QStringList{kDatabase, kBackup} : QStringList{kDatabase};
        QCOMPARE(filesIn(dataFolder()), expected);
        QCOMPARE(compaction.backupMade(), backup ? inData(kBackup) : QString());
        QCOMPARE(compaction.notes(), QString());
        if (backup)
            QCOMPARE(counts(compaction.backupMade()), m_counts);
    }

    // A desk's own name for the shared register, a link: the register itself is compacted,
    // its backup lies beside it, and the link still leads to it.
    void aLinkIsCompactedWhereItLeads()
    {
        QTemporaryDir desk;
        const QString link = QDir(desk.path()).filePath(kDatabase);
        QVERIFY(QFile::link(database(), link));
        Compaction compaction(RegisterLocation::of(link));
        QVERIFY2(compaction.run(true, kDay), qPrintable(compaction.failureText()));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(database()).canonicalFilePath());
        QCOMPARE(filesIn(desk.path()), QStringList{kDatabase});
        QCOMPARE(filesIn(dataFolder()), (QStringList{kDatabase, kBackup}));
        QVERIFY(compaction.sizeAfter() < compaction.sizeBefore());
        QCOMPARE(counts(database()), m_counts);
    }

    void theSameDayReplacesTheBackup()
    {
        {
            Compaction first(RegisterLocation::of(database()));
            QVERIFY(first.run(true, kDay));
        }
        QString error;
        QVERIFY2(Connection::open(RegisterLocation::of(database()), &error), qPrintable(error));
        TestDatabase::insert(Schema::applications, {{"出願ID", 11}});
        Connection::close();
        Compaction second(RegisterLocation::of(database()));
        QVERIFY2(second.run(true, kDay), qPrintable(second.failureText()));
        QCOMPARE(counts(DatabaseBackup::datedName(database(), kDay)).value(Schema::applications), 11);
        QCOMPARE(filesIn(dataFolder()).size(), 2);
    }

    // An office register shared by a group keeps its permissions, owner and group, whatever
    // the umask of the user who compacts it.
    void permissionsOwnerAndGroupSurvive()
    {
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(database()).constData(), &before), 0);
        // A group the user may give files: any group when the superuser compacts, otherwise
        // one of the user's own groups other than the primary one, where there is one.
        gid_t group = before.st_gid;
        uid_t owner = before.st_uid;
        if (::geteuid() == 0) {
            group = 100;
            owner = 65534;
        } else {
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            for (int i = 0; i < n; ++i)
                if (groups[i] != before.st_gid)
                    group = groups[i];
        }
        QCOMPARE(::chown(QFile::encodeName(database()).constData(), owner, group), 0);
        QCOMPARE(::chmod(QFile::encodeName(database()).constData(), 0664), 0);
        const mode_t umask = ::umask(077);
        Compaction compaction(RegisterLocation::of(database()));
        const bool compacted = compaction.run(false, kDay);
        ::umask(umask);
        QVERIFY2(compacted, qPrintable(compaction.failureText()));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(database()).constData(), &after), 0);
        QCOMPARE(after.st_mode & 07777, mode_t(0664));
        QCOMPARE(after.st_gid, group);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(compaction.notes(), QString());
    }

    void refusedWhileAnotherProgramHasTheDatabase_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("said");
        QTest::newRow("connected in this program") << "here" << "Harvelonを終了してから";
        QTest::newRow("a Harvelon elsewhere") << "working" << "Harvelonを終了してから";
        QTest::newRow("another compaction") << "compacting" << "別の最適化が実行中です";
    }
    void refusedWhileAnotherProgramHasTheDatabase()
    {
        QFETCH(QString, holder);
        QFETCH(QString, said);
        std::unique_ptr<ForeignLock> other;
        QString error;
        if (holder == QStringLiteral("here")) {
            QVERIFY2(Connection::open(RegisterLocation::of(database()), &error), qPrintable(error));
        } else {
            other = std::make_unique<ForeignLock>(database(), holder == QStringLiteral("working") ? DatabaseLock::Use::Working
                                                                                                  : DatabaseLock::Use::Compacting);
            QVERIFY(other->isHeld());
        }
        const QByteArray bytes = fileBytes(database());
        Compaction compaction(RegisterLocation::of(database()));
        QVERIFY(!compaction.run(true, kDay));
        const QString text = compaction.failureText();
        QVERIFY2(!text.contains(kAStepFailed), qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        if (other) {
            QVERIFY2(text.contains(QString::number(other->pid())), qPrintable(text));
            QVERIFY2(holder != QStringLiteral("compacting") || !text.contains(QStringLiteral("Harvelonを終了")), qPrintable(text));
        }
        QCOMPARE(fileBytes(database()), bytes);
        QVERIFY(!QFileInfo::exists(RegisterLeftovers::temporaryPath(database())));
        QVERIFY(!QFileInfo::exists(DatabaseBackup::datedName(database(), kDay)));
        Connection::close();
    }

    // A file that is no sound database is never copied over a backup or compacted.
    void refusedBeforeAnyStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("replacement"); // written over the database first; "-" leaves it
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("said");
        QTest::newRow("no database chosen") << QString() << QByteArray("-") << QString() << "選択されていません";
        QTest::newRow("no such file") << "gone.mdb" << QByteArray("-") << QString() << "gone.mdb";
        QTest::newRow("a change left half-way") << kDatabase << QByteArray("-") << "MainDB.mdb-journal" << "MainDB.mdb-journal";
        QTest::newRow("an empty file") << kDatabase << QByteArray() << QString() << "Harvelonのデータベースではありません";
        QTest::newRow("a text file") << kDatabase << QByteArray("not a database at all") << QString()
                                     << "Harvelonのデータベースではありません";
        QTest::newRow("a database of another program") << kDatabase << QByteArray("other") << QString()
                                                       << "Harvelonのデータベースではありません";
        QTest::newRow("an Access register") << kDatabase << QByteArray("access") << QString()
                                            << "はAccessのデータベースです。最適化する前に、Harvelonのデータベースに変換して下さい";
    }
    void refusedBeforeAnyStep()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, leftover);
        QFETCH(QString, said);
        if (replacement == "other") {
            QVERIFY(QFile::remove(database()));
            SqliteFile other(database(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            QString error;
            QVERIFY(other.exec(QStringLiteral("CREATE TABLE notes(text); INSERT INTO notes VALUES ('x')"), &error));
        } else if (replacement == "access") {
            QFile access(QStringLiteral(HARVELON_FIXTURES "/jet/older-schema.mdb"));
            QVERIFY(access.open(QIODevice::ReadOnly));
            writeFile(database(), access.readAll());
        } else if (replacement != "-") {
            writeFile(database(), replacement);
        }
        if (!leftover.isEmpty())
            writeFile(inData(leftover), QByteArray(512, 'j'));
        // A backup of the same day that a refused compaction must never replace.
        writeFile(inData(kBackup), "an earlier backup");
        const QStringList files = filesIn(dataFolder());
        const QByteArray bytes = fileBytes(database());
        Compaction compaction(RegisterLocation::of(path.isEmpty() ? QString() : inData(path)));
        QVERIFY(!compaction.run(true, kDay));
        QVERIFY2(compaction.failureText().contains(said) && !compaction.failureText().contains(kAStepFailed),
                 qPrintable(compaction.failureText()));
        QCOMPARE(filesIn(dataFolder()), files);
        QCOMPARE(fileBytes(database()), bytes);
        QCOMPARE(fileBytes(inData(kBackup)), QByteArray("an earlier backup"));
    }

    // A server compacts its own databases; the refusal names the register as people are shown
    // it, never with a password that was typed into its address.
    void aServerIsRefusedWithoutItsPassword()
    {
        const RegisterLocation server = RegisterLocation::of(QStringLiteral("postgresql://writer:secret@server/register?password=secret"));
        Compaction compaction(server);
        QVERIFY(!compaction.run(true, kDay));
        const QString told = compaction.failureText();
        QVERIFY2(!told.contains(kAStepFailed), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("サーバーが自ら最適化します")) && told.contains(server.forPeople()), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("secret")), qPrintable(told));
    }

    void eachFailingStepLeavesTheDatabaseUntouched_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("stepSaid");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("backup") << int(Failing::Backup) << "バックアップの作成" << QStringList{kDatabase};
        QTest::newRow("compact") << int(Failing::Compact) << "「最適化」" << QStringList{kDatabase, kBackup};
        QTest::newRow("check") << int(Failing::Check) << "最適化したデータベースの検査" << QStringList{kDatabase, kBackup};
        QTest::newRow("attributes") << int(Failing::Attributes) << "ファイルの属性の設定" << QStringList{kDatabase, kBackup};
        QTest::newRow("replace") << int(Failing::Replace) << "置き換え" << QStringList{kDatabase, kBackup};
    }
    void eachFailingStepLeavesTheDatabaseUntouched()
    {
        QFETCH(int, failing);
        QFETCH(QString, stepSaid);
        QFETCH(QStringList, files);
        const QByteArray original = fileBytes(database());
        Compaction compaction(RegisterLocation::of(database()), std::make_unique<FailingFiles>(Failing(failing)));
        QVERIFY(!compaction.run(true, kDay));
        const QString text = compaction.failureText();
        QVERIFY2(text.contains(stepSaid) && text.contains(database()), qPrintable(text));
        QCOMPARE(fileBytes(database()), original);
        QCOMPARE(filesIn(dataFolder()), files);
        if (files.contains(kBackup))
            QCOMPARE(counts(inData(kBackup)), m_counts);
        // A failed compaction lets go of the file.
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database())));
        compactsAgainKeepingEveryRow();
    }

    // The program is killed after each step; the database keeps every row at its own name, and
    // the next compaction tidies what the killed one left and loses nothing.
    void killedAfterEachStep_data()
    {
        QTest::addColumn<int>("killedAfter");
        QTest::newRow("backup") << 1;
        QTest::newRow("compact") << 2;
        QTest::newRow("attributes") << 3;
        QTest::newRow("replace") << 4;
    }
    void killedAfterEachStep()
    {
        QFETCH(int, killedAfter);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Compaction compaction(RegisterLocation::of(database()), std::make_unique<KilledFiles>(killedAfter));
            compaction.run(true, kDay);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(counts(database()), m_counts);
        QCOMPARE(counts(inData(kBackup)), m_counts);
        compactsAgainKeepingEveryRow();
    }

    // A look at a database that another program has open tidies nothing beside it: the files
    // there may be that program's work. Once the database is free, the same look tidies.
    void tidyingWaitsUntilTheDatabaseIsFree()
    {
        const QString leftover = inData(kBackup + QStringLiteral(".k3x9.tmp"));
        writeFile(leftover, QByteArray(8192, 'b'));
        ForeignLock other(database());
        QVERIFY(other.isHeld());
        QCOMPARE(Compaction::tidyLeftovers(RegisterLocation::of(database())), QString());
        QVERIFY(QFileInfo::exists(leftover));
        other.ended();
        const QString told = Compaction::tidyLeftovers(RegisterLocation::of(database()));
        QVERIFY2(told.contains(QFileInfo(leftover).fileName()), qPrintable(told));
        QVERIFY(!QFileInfo::exists(leftover));
    }

    // What a kill in the middle of a step leaves, and what an earlier version of the compaction
    // could leave: the next compaction removes only what is provably redundant, refuses while a
    // file holds data of its own, and its advice loses nothing when followed.
    void leftoversAreTidiedOrNamed_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("tidied");
        QTest::addColumn<QString>("said");
        QTest::newRow("half-written backup copy") << "backup tmp" << true << "MainDB20030310.mdb.k3x9.tmp";
        QTest::newRow("half-written compacted copy") << "partial temporary" << true << kTemporary;
        QTest::newRow("compacted copy not yet renamed") << "complete temporary" << true << kTemporary;
        QTest::newRow("temporary file with other data") << "other temporary" << false << "内容が異なります";
        QTest::newRow("killed while compacting into the database") << "old compact" << false << "名前を「MainDB.mdb」に変えて";
        QTest::newRow("killed after deleting the database") << "old delete" << false << "名前を「MainDB.mdb」に変えて";
    }
    void leftoversAreTidiedOrNamed()
    {
        QFETCH(QString, state);
        QFETCH(bool, tidied);
        QFETCH(QString, said);
        const QString temporary = inData(kTemporary);
        QString error;
        if (state == QStringLiteral("backup tmp")) {
            writeFile(inData(kBackup + QStringLiteral(".k3x9.tmp")), QByteArray(8192, 'b'));
            writeFile(inData(kBackup + QStringLiteral(".k3x9.tmp-journal")), QByteArray(512, 'j'));
        } else if (state == QStringLiteral("partial temporary")) {
            writeFile(temporary, QByteArray(4096, '\0'));
            writeFile(temporary + QStringLiteral("-journal"), QByteArray(512, 'j'));
        } else if (state == QStringLiteral("complete temporary") || state == QStringLiteral("other temporary")) {
            QVERIFY(CompactionFiles().compactInto(database(), temporary, &error));
            if (state == QStringLiteral("other temporary")) {
                SqliteFile other(temporary, SQLITE_OPEN_READWRITE);
                QVERIFY(other.exec(QStringLiteral("INSERT INTO 出願管理 (出願ID) VALUES (99)"), &error));
            }
        } else {
            // The data only in the temporary copy and the backup; the database half-written
            // with a journal that would empty it, or gone.
            QVERIFY(QFile::copy(database(), temporary));
            QVERIFY(QFile::copy(database(), inData(kBackup)));
            QVERIFY(QFile::remove(database()));
            if (state == QStringLiteral("old compact")) {
                writeFile(database(), QByteArray(1024, 'p'));
                writeFile(database() + QStringLiteral("-journal"), QByteArray(1024, 'j'));
            }
        }
        const QStringList files = filesIn(dataFolder());
        const QByteArray temporaryBytes = fileBytes(temporary);

        Compaction compaction(RegisterLocation::of(database()));
        const bool compacted = compaction.run(true, kDay);
        QCOMPARE(compacted, tidied);
        const QString told = compacted ? compaction.notes() : compaction.failureText();
        QVERIFY2(told.contains(said), qPrintable(told));
        if (tidied) {
            QCOMPARE(counts(database()), m_counts);
            QCOMPARE(filesIn(dataFolder()), (QStringList{kDatabase, kBackup}));
            return;
        }
        // Nothing was touched, and Harvelon does not open the database either.
        QCOMPARE(filesIn(dataFolder()), files);
        QCOMPARE(fileBytes(temporary), temporaryBytes);
        if (state == QStringLiteral("other temporary")) {
            QCOMPARE(counts(database()), m_counts);
            return;
        }
        if (state == QStringLiteral("old compact")) {
            QVERIFY(!Connection::open(RegisterLocation::of(database()), &error));
            QVERIFY2(error.contains(kTemporary), qPrintable(error));
            QCOMPARE(filesIn(dataFolder()), files);
        }
        // Following the advice: the broken file and its journal go elsewhere, the temporary
        // file takes the database's name.
        QTemporaryDir aside;
        for (const QString &name : {kDatabase, kDatabase + QStringLiteral("-journal")})
            if (QFileInfo::exists(inData(name)))
                QVERIFY(QFile::rename(inData(name), aside.filePath(name)));
        QVERIFY(QFile::rename(temporary, database()));
        QVERIFY2(Connection::open(RegisterLocation::of(database()), &error), qPrintable(error));
        Connection::close();
        QCOMPARE(counts(database()), m_counts);
        compactsAgainKeepingEveryRow();
    }
};

QTEST_GUILESS_MAIN(TestCompaction)
#include "tst_Compaction.moc"
