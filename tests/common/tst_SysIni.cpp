#include "common/SysIni.h"
#include "common/JapaneseText.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestSysIni : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("cp932");
        QTest::newRow("Japanese folder in CP932") << "C:\\事務所\\データ\\MainDB.mdb" << 1 << true;
        QTest::newRow("ascii") << "/srv/office/MainDB.mdb" << 0 << true;
        QTest::newRow("outside CP932") << "/home/김철수/資料😀/MainDB.mdb" << 1 << false;
    }
    void roundTrips()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(bool, cp932);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sys.ini"));
        QString error;
        QVERIFY2(SysIni::write(ini, path, mode, &error), qPrintable(error));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(JapaneseText::startsWithUtf8Bom(bytes), !cp932);
        if (cp932)
            QCOMPARE(bytes, JapaneseText::encodeCp932(u'"' + path + QStringLiteral("\"\r\n") + QString::number(mode) + QStringLiteral("\r\n")));
        const SysIni::Contents read = SysIni::read(ini);
        QCOMPARE(read.database, path);
        QCOMPARE(read.modeFlag, mode);
    }

    void readsWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fields");
        QTest::newRow("only the first line") << QByteArray("\"C:\\a.mdb\"\r\n") << "C:\\a.mdb" << 0 << 1;
        QTest::newRow("mode other than 0 or 1") << QByteArray("\"x\"\r\n7\r\n") << "x" << 0 << 2;
        QTest::newRow("garbage bytes") << QByteArray("\xff\xfe\x00\x81", 4) << QString() << 0 << 1;
        QTest::newRow("empty file") << QByteArray() << QString() << 0 << 0;
    }
    void readsWhatIsThere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(int, fields);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sys.ini"));
        writeBytes(ini, bytes);
        const SysIni::Contents read = SysIni::read(ini);
        QCOMPARE(read.fieldsRead, fields);
        if (!path.isNull())
            QCOMPARE(read.database, path);
        QCOMPARE(read.modeFlag, mode);
    }

    // Anything but a small regular file under the name is refused with a reason, without
    // waiting for a writer or reading without end.
    void onlyASmallRegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to a device without end") << "zero";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a huge file") << "huge";
    }
    void onlyASmallRegularFileIsRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sys.ini"));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sys.ini")));
        else
            writeBytes(path, "\"/srv/MainDB.mdb\"\r\n" + QByteArray(1024 * 1024, ' '));
        const SysIni::Contents contents = SysIni::read(path);
        QCOMPARE(contents.fieldsRead, 0);
        QVERIFY2(contents.error.contains(path), qPrintable(contents.error));
    }

    void missingFileReadsNothing()
    {
        QTemporaryDir dir;
        const SysIni::Contents read = SysIni::read(dir.filePath(QStringLiteral("sys.ini")));
        QCOMPARE(read.fieldsRead, 0);
        QCOMPARE(read.modeFlag, 0);
    }

    void failedWriteKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sys.ini"));
        QString error;
        QVERIFY(SysIni::write(ini, QStringLiteral("/old.mdb"), 0, &error));
        QVERIFY(!SysIni::write(dir.filePath(QStringLiteral("missing/sys.ini")), QStringLiteral("/new.mdb"), 1, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(SysIni::read(ini).database, QStringLiteral("/old.mdb"));
    }

    void fullDiskKeepsThePreviousSettings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("sys.ini"));
        QVERIFY(SysIni::write(ini, QStringLiteral("/srv/事務所/MainDB.mdb"), 1, nullptr));
        QString error;
        bool written = true;
        {
            FileSizeLimit disk(0);
            QVERIFY(disk.isActive());
            written = SysIni::write(ini, QStringLiteral("/srv/other.mdb"), 0, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        const SysIni::Contents read = SysIni::read(ini);
        QCOMPARE(read.database, QStringLiteral("/srv/事務所/MainDB.mdb"));
        QCOMPARE(read.modeFlag, 1);
    }
};

QTEST_GUILESS_MAIN(TestSysIni)
#include "tst_SysIni.moc"
