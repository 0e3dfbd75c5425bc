#include "common/SafeFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskKeepsTheOldFileAndSaysWhy_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("room");
        // Qt buffers small writes and writes large ones at once: both must be caught.
        QTest::newRow("last buffered write fails") << 200 << 64;
        QTest::newRow("direct write fails") << 256 * 1024 << 64 * 1024;
        QTest::newRow("no room at all") << 10 << 0;
    }
    void fullDiskKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(int, size);
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sys.ini"));
        const QByteArray old("\"/srv/MainDB.mdb\"\r\n0\r\n");
        QVERIFY(SafeFile::write(path, old, nullptr));

        QString error;
        bool saved = true;
        {
            FileSizeLimit disk(room);
            QVERIFY(disk.isActive());
            saved = SafeFile::write(path, QByteArray(size, 'x'), &error);
        }
        QVERIFY(!saved);
        // The system's reason, not Qt's "Unknown error" of a short write.
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sys.ini")});
    }

    void aPlaceForNoFileSaysWhy()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(SafeFile::write(file, "%PDF", nullptr));
        QString error;
        QVERIFY(!SafeFile::write(file + QStringLiteral("/report.pdf"), "%PDF", &error));
        QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_SafeFile.moc"
