#include "brisker/CompactionFixture.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/DeadlineFixture.h"
#include "files/RegisterFile.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>


namespace {

const QStringList kKinds = {QStringLiteral("write"), QStringLiteral("fsync"), QStringLiteral("rename")};

struct Run
{
    int exitCode = -1;
    QString errorOutput;
};

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The text a PDF shows, read by poppler; empty when it is no PDF.
QString pdfText(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    return reader.waitForFinished(30000) && reader.exitCode() == 0 ? QString::fromUtf8(reader.readAllStandardOutput()) : QString();
}

// After a store that failed or not: the register opens (playing back what a failed store left in
// its journal), passes its check, and holds the stored value exactly when the store succeeded
// or got as far as its commit.
bool storedOrNot(const QString &database, bool succeeded)
{
    QString error;
    if (!Connection::open(RegisterLocation::of(database), &error)) {
        qWarning() << error;
        return false;
    }
    const QString remark = TestDatabase::scalar(QStringLiteral("SELECT 備考 FROM 出願管理 ORDER BY 出願ID LIMIT 1")).toString();
    const QString check = TestDatabase::scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    const int rows = TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 出願管理")).toInt();
    Connection::close();
    const bool stored = remark == QStringLiteral("stored by the desk");
    return check == QStringLiteral("ok") && rows > 0 && (stored || !succeeded);
}

// A register the same, value for value, as the original one.
bool sameRegister(const QString &path, const QString &original)
{
    return RegisterFile::sameContent(path, RegisterFile::inspect(path), original, RegisterFile::inspect(original));
}

} // namespace

// Each command that writes files, with one of its writes, syncs or renames failing, for every
// one of them in turn, as a full or failing disk makes them fail: the command fails with a
// reason, the files it was to replace stand as they were (or, where the failure came after the
// new file took its name, as the complete new file), and nothing that was stored is lost.
class TestIoFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QString m_original; // the register as it was stored, beside the tests' own copies

    // The command in a process of its own with the given fault.
    static Run run(const QStringList &arguments, const QString &fault, const QString &counts = QString(),
                   const QString &outputFile = QString(), const QString &storeInto = QString())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HARVELON_IO_FAULTS));
        if (!fault.isEmpty())
            environment.insert(QStringLiteral("HARVELON_FAULT"), fault);
        if (!counts.isEmpty())
            environment.insert(QStringLiteral("HARVELON_FAULT_COUNTS"), counts);
        if (!storeInto.isEmpty())
            environment.insert(QStringLiteral("HARVELON_STORE_INTO"), storeInto);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
        if (storeInto.isEmpty())
            process.start(QStringLiteral(HARVELON_CLI), arguments);
        else
            process.start(QCoreApplication::applicationFilePath(), {});
        Run result;
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.errorOutput = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The store of a record, as the main window stores it, in a process of this test of its own
    // (the register named by HARVELON_STORE_INTO): the status tells whether it was stored.
    static void storeAndEnd(const QString &database)
    {
        QString error;
        bool stored = Connection::open(RegisterLocation::of(database), &error);
        if (stored) {
            auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理 ORDER BY 出願ID"), Schema::applications}, &error);
            stored = rows != nullptr;
            if (rows) {
                rows->setValue(QStringLiteral("備考"), QStringLiteral("stored by the desk"));
                stored = rows->update(&error);
            }
        }
        Connection::close();
        if (!stored)
            std::fprintf(stderr, "harvelon-cli: %s\n", error.toUtf8().constData());
        std::fflush(stderr);
        std::exit(stored ? 0 : 1);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("HARVELON_STORE_INTO"))
            storeAndEnd(qEnvironmentVariable("HARVELON_STORE_INTO"));
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        if (TestDatabase::onServer())
            QSKIP("the files of a register on a server are the server's");
        DeadlineFixture::fill();
        Connection::close();
        m_original = m_db->databasePath();
    }

    void everyFailingCallLeavesTheOldFiles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("compaction with a backup") << "compact";
        QTest::newRow("copy into a file") << "copy";
        QTest::newRow("report as a PDF") << "report";
        QTest::newRow("export on the standard output") << "export";
        QTest::newRow("store of a record") << "store";
    }
    void everyFailingCallLeavesTheOldFiles()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        const QString backup = dir.filePath(QStringLiteral("MainDB%1.mdb").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        const QString target = dir.filePath(command == QStringLiteral("report") ? QStringLiteral("report.pdf") : QStringLiteral("copy.mdb"));
        const QString output = dir.filePath(QStringLiteral("deadlines.csv"));
        const QByteArray oldBackup = "the backup of this morning";
        const QByteArray oldReport = "%PDF the report of yesterday";
        QStringList arguments;
        if (command == QStringLiteral("compact"))
            arguments = {QStringLiteral("compact"), QStringLiteral("--backup"), database};
        else if (command == QStringLiteral("copy"))
            arguments = {QStringLiteral("copy"), database, target};
        else if (command == QStringLiteral("report"))
            arguments = {QStringLiteral("report"), QStringLiteral("intermediate"), QStringLiteral("--db"), database, QStringLiteral("--from"),
                         QStringLiteral("2024/1/5"), QStringLiteral("--to"), QStringLiteral("2024/4/5"), QStringLiteral("--pdf"), target};
        else
            arguments = {QStringLiteral("deadlines"), QStringLiteral("--db"), database, QStringLiteral("--from"), QStringLiteral("2024/1/5"),
                         QStringLiteral("--to"), QStringLiteral("2024/4/5"), QStringLiteral("--format"), QStringLiteral("csv")};
        const auto prepare = [&] {
            for (const QString &file : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(file));
            return QFile::copy(m_original, database) && put(backup, oldBackup) && (command != QStringLiteral("report") || put(target, oldReport));
        };

        // A run without a fault: what the command writes when it succeeds, and how many calls.
        QVERIFY(prepare());
        const QString counts = dir.filePath(QStringLiteral("counts"));
        // Only the export's output is a file of its own; the others' reports go nowhere.
        const QString outputFile = command == QStringLiteral("export") ? output : QString();
        const QString storeInto = command == QStringLiteral("store") ? database : QString();
        const Run clean = run(arguments, QString(), counts + QStringLiteral(".txt"), outputFile, storeInto);
        QVERIFY2(clean.exitCode == 0, qPrintable(clean.errorOutput));
        const QStringList counted = QString::fromUtf8(fileBytes(counts + QStringLiteral(".txt"))).split(u' ');
        QCOMPARE(counted.size(), 6);
        const QString cleanReport = command == QStringLiteral("report") ? pdfText(target) : QString();
        const QByteArray cleanExport = fileBytes(output);
        if (command == QStringLiteral("report"))
            QVERIFY(!cleanReport.isEmpty());

        int faults = 0;
        for (int k = 0; k < kKinds.size(); ++k) {
            const int calls = counted.at(2 * k + 1).toInt();
            QVERIFY2(kKinds.at(k) != QStringLiteral("write") || calls > 0, "the command writes nothing that is counted");
            for (int n = 1; n <= calls; ++n) {
                const QString fault = QStringLiteral("%1:%2").arg(kKinds.at(k)).arg(n);
                QVERIFY(prepare());
                const Run failed = run(arguments, fault, QString(), outputFile, storeInto);
                ++faults;
                const QString where = QStringLiteral("%1 %2: exit %3, %4").arg(command, fault).arg(failed.exitCode).arg(failed.errorOutput);
                // Stored rows are never lost: the register is the one that was stored (for a
                // store, as it was or with the whole store in it, once opened again).
                if (command == QStringLiteral("store"))
                    QVERIFY2(storedOrNot(database, failed.exitCode == 0), qPrintable(where));
                else
                    QVERIFY2(sameRegister(database, m_original), qPrintable(where));
                // A failure is told, with the system's reason rather than Qt's "Unknown error".
                const bool succeeded = failed.exitCode == 0;
                if (!succeeded) {
                    QVERIFY2(failed.exitCode == 1 && failed.errorOutput.startsWith(QStringLiteral("harvelon-cli: ")), qPrintable(where));
                    QVERIFY2(!failed.errorOutput.contains(QStringLiteral("Unknown error")), qPrintable(where));
                }
                if (command == QStringLiteral("compact")) {
                    // The backup of this morning, or the complete new one.
                    QVERIFY2(fileBytes(backup) == oldBackup || sameRegister(backup, m_original), qPrintable(where));
                    QVERIFY2(!succeeded || sameRegister(backup, m_original), qPrintable(where));
                } else if (command == QStringLiteral("copy")) {
                    // No file of that name, or the complete copy: a copy never has a part of it.
                    QVERIFY2(sameRegister(target, m_original) || (!succeeded && !QFileInfo::exists(target)), qPrintable(where));
                    const QStringList hidden = QDir(dir.path()).entryList({QStringLiteral(".*.copying*")}, QDir::Files | QDir::Hidden);
                    QVERIFY2(hidden.isEmpty(), qPrintable(where + hidden.join(u' ')));
                } else if (command == QStringLiteral("report")) {
                    const QByteArray now = fileBytes(target);
                    QVERIFY2(succeeded ? pdfText(target) == cleanReport : (now == oldReport || pdfText(target) == cleanReport), qPrintable(where));
                } else {
                    QVERIFY2(!succeeded || fileBytes(output) == cleanExport, qPrintable(where));
                }
            }
        }
        QVERIFY(faults > 0);
    }
};

QTEST_GUILESS_MAIN(TestIoFaults)
#include "tst_IoFaults.moc"
