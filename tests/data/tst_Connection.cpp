#include "data/Connection.h"
#include "data/Schema.h"
#include "support/PageDamage.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList g_warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings.append(message);
}

// A working database of a few hundred applications, written by the program's connection and
// left closed at path.
void writeApplications(TestDatabase &db, int count)
{
    QVERIFY(db.isValid());
    QSqlDatabase connection = Connection::database();
    QVERIFY(connection.transaction());
    for (int id = 1; id <= count; ++id) {
        TestDatabase::insert(Schema::applications,
                             {{"出願ID", id},
                              {"整理番号", QStringLiteral("P2016-%1").arg(id, 4, 10, QLatin1Char('0'))},
                              {"発明の名称", QStringLiteral("発明%1").arg(id)},
                              {"備考", QString(300, u'記')}});
    }
    QVERIFY(connection.commit());
    Connection::close();
}

enum class Fault { NotADatabase, MissingTable, MissingApplicationColumn, MissingAnnuityColumn, DamagedPages };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void refusesUnusableFileWithItsReason_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("reasonNames");
        QTest::newRow("text file") << Fault::NotADatabase << QStringList{QStringLiteral("データベースではありません")};
        QTest::newRow("no customers table") << Fault::MissingTable << QStringList{QStringLiteral("表「顧客管理」がありません")};
        QTest::newRow("applications without 備考")
            << Fault::MissingApplicationColumn << QStringList{QStringLiteral("出願管理"), QStringLiteral("備考")};
        QTest::newRow("annuities without 納付日")
            << Fault::MissingAnnuityColumn << QStringList{QStringLiteral("年金管理"), QStringLiteral("納付日")};
        QTest::newRow("8 pages zeroed") << Fault::DamagedPages << QStringList{QStringLiteral("破損")};
    }
    void refusesUnusableFileWithItsReason()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, reasonNames);
        TestDatabase db;
        const QString path = db.folder() + QStringLiteral("/faulty.mdb");
        switch (fault) {
        case Fault::NotADatabase: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("C:\\Data\\MainDB.mdb\r\n1\r\n").repeated(200));
            break;
        }
        case Fault::MissingTable:
        case Fault::MissingApplicationColumn:
        case Fault::MissingAnnuityColumn: {
            SideConnection side(path);
            QVERIFY(side.createEarlierTables());
            if (fault == Fault::MissingTable)
                QVERIFY(side.exec(QStringLiteral("DROP TABLE 顧客管理")));
            else if (fault == Fault::MissingApplicationColumn)
                QVERIFY(side.exec(QStringLiteral("ALTER TABLE 出願管理 DROP COLUMN 備考")));
            else
                QVERIFY(side.exec(QStringLiteral("ALTER TABLE 年金管理 DROP COLUMN 納付日")));
            break;
        }
        case Fault::DamagedPages:
            writeApplications(db, 300);
            QVERIFY(QFile::copy(db.databasePath(), path));
            QVERIFY(PageDamage::zeroPages(path, 20, 8));
            break;
        }

        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        QString reason;
        const bool opened = Connection::open(path, &reason);
        qInstallMessageHandler(previous);

        QVERIFY(!opened);
        QVERIFY(!Connection::isOpen());
        for (const QString &name : reasonNames)
            QVERIFY2(reason.contains(name), qPrintable(reason));
        // Closing a refused file leaves no query or handle behind that Qt would warn about.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));

        // The next file opens as usual.
        QVERIFY2(Connection::open(db.databasePath(), &reason), qPrintable(reason));
    }

    // Another program writing is waited for; one that writes for longer than the wait is told
    // as busy, never as a file that is no database.
    void aDatabaseBeingWrittenIsWaitedForOrToldAsBusy_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a store of a moment") << 1.0 << true;
        QTest::newRow("a writer that holds on") << 12.0 << false;
    }
    void aDatabaseBeingWrittenIsWaitedForOrToldAsBusy()
    {
        QFETCH(double, seconds);
        QFETCH(bool, opens);
        TestDatabase db;
        QVERIFY(db.isValid());
        Connection::close();
        QProcess writer;
        writer.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3, sys, time\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('BEGIN EXCLUSIVE')\n"
                                     "print('held', flush=True)\n"
                                     "time.sleep(float(sys.argv[2]))\n"
                                     "c.execute('COMMIT')\n"),
                      db.databasePath(), QString::number(seconds)});
        QVERIFY(writer.waitForReadyRead(10000));
        QString error;
        QCOMPARE(Connection::open(db.databasePath(), &error), opens);
        if (!opens) {
            QVERIFY2(error.contains(QStringLiteral("書き込み中")), qPrintable(error));
            QVERIFY2(!error.contains(QStringLiteral("データベースではありません")), qPrintable(error));
        }
        QVERIFY(writer.waitForFinished(20000));
        QCOMPARE(writer.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_Connection.moc"
