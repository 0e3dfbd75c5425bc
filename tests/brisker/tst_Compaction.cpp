#include "CompactionFixture.h"

#include "app/SysIni.h"
#include "brisker/Compaction.h"
#include "data/DatabaseLock.h"
#include "support/ForeignLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace CompactionFixture;

namespace {

const QDate kDay(2003, 3, 10);

enum class Failing { TemporaryCopy, Backup, Delete, Compact, Check, CompactAndRestore, RemoveTemporary };

// The files of a compaction, one of whose steps fails as a full disk or a refused file would
// make it fail.
class FailingFiles : public CompactionFiles
{
public:
    FailingFiles(Failing failing, QString database)
        : m_failing(failing)
        , m_database(std::move(database))
        , m_temporary(Compaction::temporaryPath(m_database))
    {
    }

    bool copy(const QString &database, const QString &target, QString *error) override
    {
        if ((m_failing == Failing::TemporaryCopy && target == m_temporary) || (m_failing == Failing::Backup && target != m_temporary))
            return refuse(error);
        return CompactionFiles::copy(database, target, error);
    }
    bool remove(const QString &path, QString *error) override
    {
        if ((m_failing == Failing::Delete && path == m_database) || (m_failing == Failing::RemoveTemporary && path == m_temporary))
            return refuse(error);
        return CompactionFiles::remove(path, error);
    }
    bool compactInto(const QString &database, const QString &target, QString *error) override
    {
        if (m_failing == Failing::Compact || m_failing == Failing::CompactAndRestore) {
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
    bool rename(const QString &from, const QString &to, QString *error) override
    {
        if (m_failing == Failing::CompactAndRestore)
            return refuse(error);
        return CompactionFiles::rename(from, to, error);
    }

private:
    static bool refuse(QString *error)
    {
        *error = QStringLiteral("ディスクに空きがありません");
        return false;
    }

    Failing m_failing;
    QString m_database;
    QString m_temporary;
};

} // namespace

class TestCompaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    SqliteFile::TableCounts m_counts;

    QString database() const { return m_db->databasePath(); }
    QString dataFolder() const { return QFileInfo(database()).absolutePath(); }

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
        QCOMPARE(Compaction::databaseInSettings(settings), path);
        QCOMPARE(Compaction::databaseInSettings(m_db->folder() + QStringLiteral("/none.ini")), QString());
        QCOMPARE(Compaction::backupPath(path, kDay), folder + QStringLiteral("/Data/MainDB20030310.mdb"));
        QCOMPARE(Compaction::temporaryPath(path), folder + QStringLiteral("/Data/MainDB_temp.mdb"));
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
        Compaction compaction(database());
        QVERIFY2(compaction.run(backup, kDay), qPrintable(compaction.failureText()));
        QCOMPARE(compaction.sizeBefore(), before);
        QCOMPARE(compaction.sizeAfter(), QFileInfo(database()).size());
        QVERIFY(compaction.sizeAfter() < before);
        QCOMPARE(counts(database()), m_counts);
        SqliteFile compacted(database(), SQLITE_OPEN_READONLY);
        QString error;
        QCOMPARE(compacted.column(QStringLiteral("PRAGMA integrity_check"), &error), QStringList{QStringLiteral("ok")});
        QCOMPARE(compacted.column(QStringLiteral("SELECT 整理番号 FROM 出願管理 WHERE 出願ID = 7"), &error), QStringList{QStringLiteral("P-7")});

        // The temporary copy stays until the success has been told; the file stays locked.
        QVERIFY(QFileInfo::exists(Compaction::temporaryPath(database())));
        QVERIFY(QFileInfo::exists(DatabaseLock::fileOf(database())));
        QVERIFY(compaction.removeTemporary());
        const QString backupName = QStringLiteral("MainDB20030310.mdb");
        const QStringList expected = backup ? QStringList{QStringLiteral("MainDB.mdb"), backupName} : QStringList{QStringLiteral("MainDB.mdb")};
        QCOMPARE(filesIn(dataFolder()), expected);
        QCOMPARE(compaction.backupMade(), backup ? dataFolder() + u'/' + backupName : QString());
        if (backup)
            QCOMPARE(counts(compaction.backupMade()), m_counts);
    }

    void theSameDayReplacesTheBackup()
    {
        {
            Compaction first(database());
            QVERIFY(first.run(true, kDay) && first.removeTemporary());
        }
        QString error;
        QVERIFY2(Connection::open(database(), &error), qPrintable(error));
        TestDatabase::insert(Schema::applications, {{"出願ID", 11}});
        Connection::close();
        Compaction second(database());
        QVERIFY2(second.run(true, kDay), qPrintable(second.failureText()));
        QVERIFY(second.removeTemporary());
        QCOMPARE(counts(Compaction::backupPath(database(), kDay)).value(Schema::applications), 11);
        QCOMPARE(filesIn(dataFolder()).size(), 2);
    }

    void refusedWhileTheDatabaseIsInUse_data()
    {
        QTest::addColumn<bool>("harvelonHere");
        QTest::newRow("connected in this program") << true;
        QTest::newRow("another program") << false;
    }
    void refusedWhileTheDatabaseIsInUse()
    {
        QFETCH(bool, harvelonHere);
        std::unique_ptr<ForeignLock> other;
        QString error;
        if (harvelonHere) {
            QVERIFY2(Connection::open(database(), &error), qPrintable(error));
        } else {
            other = std::make_unique<ForeignLock>(database());
            QVERIFY(other->isHeld());
        }
        const QByteArray bytes = contents(database());
        Compaction compaction(database());
        QVERIFY(!compaction.run(true, kDay));
        QCOMPARE(compaction.failedStep(), Compaction::Step::Start);
        QVERIFY2(compaction.failureText().contains(DatabaseLock::fileOf(database())), qPrintable(compaction.failureText()));
        QCOMPARE(contents(database()), bytes);
        QVERIFY(!QFileInfo::exists(Compaction::temporaryPath(database())));
        QVERIFY(!QFileInfo::exists(Compaction::backupPath(database(), kDay)));
    }

    void refusedBeforeAnyStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("said");
        QTest::newRow("no database chosen") << QString() << QString() << "選択されていません";
        QTest::newRow("no such file") << "gone.mdb" << QString() << "gone.mdb";
        QTest::newRow("a change left half-way") << "MainDB.mdb" << "MainDB.mdb-journal" << "MainDB.mdb-journal";
    }
    void refusedBeforeAnyStep()
    {
        QFETCH(QString, path);
        QFETCH(QString, leftover);
        QFETCH(QString, said);
        if (!leftover.isEmpty()) {
            QFile journal(dataFolder() + u'/' + leftover);
            QVERIFY(journal.open(QIODevice::WriteOnly));
        }
        const QStringList files = filesIn(dataFolder());
        Compaction compaction(path.isEmpty() ? QString() : dataFolder() + u'/' + path);
        QVERIFY(!compaction.run(true, kDay));
        QCOMPARE(compaction.failedStep(), Compaction::Step::Start);
        QVERIFY2(compaction.failureText().contains(said), qPrintable(compaction.failureText()));
        QCOMPARE(filesIn(dataFolder()), files);
        QCOMPARE(counts(database()), m_counts);
    }

    void eachFailingStepLeavesACompleteCopy_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("stepSaid");
        QTest::addColumn<QString>("dataLiesIn"); // the file the message names as holding the data
        QTest::addColumn<QStringList>("files");
        const QString db = QStringLiteral("MainDB.mdb");
        const QString temporary = QStringLiteral("MainDB_temp.mdb");
        const QString backup = QStringLiteral("MainDB20030310.mdb");
        QTest::newRow("temporary copy") << int(Failing::TemporaryCopy) << int(Compaction::Step::TemporaryCopy) << "一時ファイルへのコピー"
                                        << db << QStringList{db};
        QTest::newRow("backup") << int(Failing::Backup) << int(Compaction::Step::Backup) << "バックアップの作成" << db << QStringList{db};
        QTest::newRow("delete") << int(Failing::Delete) << int(Compaction::Step::Delete) << "元のデータベースの削除" << db
                                << QStringList{db, backup};
        QTest::newRow("compact, restored") << int(Failing::Compact) << int(Compaction::Step::Compact) << "「最適化」" << db
                                           << QStringList{db, backup};
        QTest::newRow("check, restored") << int(Failing::Check) << int(Compaction::Step::Check) << "最適化したデータベースの検査" << db
                                         << QStringList{db, backup};
        QTest::newRow("compact, not restored") << int(Failing::CompactAndRestore) << int(Compaction::Step::Compact) << "「最適化」"
                                               << temporary << QStringList{db, backup, temporary};
    }
    void eachFailingStepLeavesACompleteCopy()
    {
        QFETCH(int, failing);
        QFETCH(int, step);
        QFETCH(QString, stepSaid);
        QFETCH(QString, dataLiesIn);
        QFETCH(QStringList, files);
        const QByteArray original = contents(database());
        Compaction compaction(database(), std::make_unique<FailingFiles>(Failing(failing), database()));
        QVERIFY(!compaction.run(true, kDay));
        QCOMPARE(int(compaction.failedStep()), step);
        const QString text = compaction.failureText();
        const QString place = dataFolder() + u'/' + dataLiesIn;
        QVERIFY2(text.contains(stepSaid) && text.contains(place), qPrintable(text));
        QCOMPARE(counts(place), m_counts);
        // Up to the deletion the database is never touched.
        if (step < int(Compaction::Step::Compact))
            QCOMPARE(contents(database()), original);
        QCOMPARE(filesIn(dataFolder()), files);
        // The backup, when made, is a complete copy as well, and the message says so.
        if (files.contains(QStringLiteral("MainDB20030310.mdb")))
            QCOMPARE(counts(Compaction::backupPath(database(), kDay)), m_counts);
        // A failed compaction lets go of the file.
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database())));
    }

    void aTemporaryFileThatStaysIsReported()
    {
        Compaction compaction(database(), std::make_unique<FailingFiles>(Failing::RemoveTemporary, database()));
        QVERIFY(compaction.run(false, kDay));
        QVERIFY(!compaction.removeTemporary());
        QCOMPARE(compaction.failedStep(), Compaction::Step::RemoveTemporary);
        QVERIFY(compaction.failureText().contains(Compaction::temporaryPath(database())));
        QCOMPARE(counts(database()), m_counts);
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database())));
    }
};

QTEST_GUILESS_MAIN(TestCompaction)
#include "tst_Compaction.moc"
