#include "common/SafeFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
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

    // A link is written through and stays a link; what is not a plain file is never replaced.
    void writesThroughLinksAndRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("written");
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("link to nothing yet") << "dangling link" << true;
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("link to a named pipe") << "link to fifo" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void writesThroughLinksAndRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString name = dir.filePath(QStringLiteral("report.pdf"));
        const QString target = elsewhere.filePath(QStringLiteral("shared.pdf"));
        const QByteArray targetName = QFile::encodeName(target);
        if (kind == QStringLiteral("link")) {
            QVERIFY(SafeFile::write(target, "old", nullptr));
        } else if (kind == QStringLiteral("fifo") || kind == QStringLiteral("link to fifo")) {
            QVERIFY(::mkfifo(kind == QStringLiteral("fifo") ? QFile::encodeName(name).constData() : targetName.constData(), 0644) == 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(name));
        }
        if (kind.contains(QStringLiteral("link")))
            QVERIFY(QFile::link(target, name));

        QString error;
        QCOMPARE(SafeFile::write(name, "%PDF", &error), written);
        struct stat at {};
        QVERIFY(::lstat(QFile::encodeName(name).constData(), &at) == 0);
        if (written) {
            QVERIFY(S_ISLNK(at.st_mode));
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("%PDF"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("report.pdf")});
            QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shared.pdf")});
        } else {
            QVERIFY2(error.contains(QStringLiteral("通常のファイルではない")), qPrintable(error));
            QVERIFY(kind == QStringLiteral("folder") ? S_ISDIR(at.st_mode) : kind == QStringLiteral("fifo") ? S_ISFIFO(at.st_mode) : S_ISLNK(at.st_mode));
        }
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
