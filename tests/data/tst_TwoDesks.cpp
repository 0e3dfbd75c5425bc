#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cstdio>

// Two programs on one register, as two desks of an office have it: the other desk is this
// executable run a second time, which reads the applications, waits until this one has
// stored, and then stores its own changes.
namespace {

const char *const kRegisterVariable = "HARVELON_OTHER_DESK_REGISTER";

int runOtherDesk()
{
    QTextStream out(stdout);
    QString error;
    if (!Connection::open(qEnvironmentVariable(kRegisterVariable), &error)) {
        out << "cannot open: " << error << Qt::endl;
        return 2;
    }
    auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
    if (!rows) {
        out << "cannot read: " << error << Qt::endl;
        return 2;
    }
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    in.readLine();
    const auto change = [&](int id, const QString &column) {
        QString reason;
        rows->find(QStringLiteral("出願ID"), id);
        rows->setValue(column, QStringLiteral("他の端末"));
        out << id << ": " << (rows->update(&reason) ? QStringLiteral("stored") : reason.section(u'\n', 0, 0)) << Qt::endl;
    };
    change(2, QStringLiteral("備考"));
    change(1, QStringLiteral("発明の名称"));
    return 0;
}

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

        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kRegisterVariable), db.databasePath());
        other.setProcessEnvironment(environment);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForStarted());
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        auto mine = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, nullptr);
        QVERIFY(mine);
        QString error;
        QVERIFY(mine->find(QStringLiteral("出願ID"), 1));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("この端末"));
        QVERIFY2(mine->update(&error), qPrintable(error));
        QVERIFY(mine->find(QStringLiteral("出願ID"), 3));
        mine->setValue(QStringLiteral("備考"), QStringLiteral("この端末"));
        QVERIFY2(mine->update(&error), qPrintable(error));

        other.write("go\n");
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        const QStringList told = QString::fromUtf8(other.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(told, (QStringList{QStringLiteral("2: stored"),
                                    QStringLiteral("1: この出願は他の端末で変更されています。")}));
        QCOMPARE(TestDatabase::joined("select 発明の名称 from 出願管理 order by 出願ID"), QStringLiteral("この端末,名称2,名称3"));
        QCOMPARE(TestDatabase::joined("select coalesce(備考, '-') from 出願管理 order by 出願ID"), QStringLiteral("-,他の端末,この端末"));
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
