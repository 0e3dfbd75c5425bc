#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/RecordEditing.h"
#include "records/RecordWindowState.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cstdio>
#include <map>

// Two programs on one register, as two desks of an office have it: the other desk is this
// executable run a second time, which reads the applications, waits until this one has
// stored, and then stores its own changes.
namespace {

const char *const kRegisterVariable = "HARVELON_OTHER_DESK_REGISTER";
// What the other desk does: change (the default), add, delete or answer.
const char *const kRoleVariable = "HARVELON_OTHER_DESK_ROLE";

std::unique_ptr<RowSet> openApplications(QString *error)
{
    return RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, error);
}

int runOtherDesk()
{
    QTextStream out(stdout);
    QString error;
    if (!Connection::open(qEnvironmentVariable(kRegisterVariable), &error)) {
        out << "cannot open: " << error << Qt::endl;
        return 2;
    }
    auto rows = openApplications(&error);
    if (!rows) {
        out << "cannot read: " << error << Qt::endl;
        return 2;
    }
    const QString role = qEnvironmentVariable(kRoleVariable);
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
        rows->find(QStringLiteral("出願ID"), id);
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
        rows->find(QStringLiteral("出願ID"), 2);
        out << (rows->remove(&error) ? QStringLiteral("deleted") : error) << Qt::endl;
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

    bool start(const QString &databasePath, const QString &role)
    {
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
        QVERIFY(mine->find(QStringLiteral("出願ID"), 1));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("この端末"));
        QVERIFY2(mine->update(&error), qPrintable(error));
        QVERIFY(mine->find(QStringLiteral("出願ID"), 3));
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
            QVERIFY(mine->find(QStringLiteral("出願ID"), id));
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

        QVERIFY(mine->find(QStringLiteral("出願ID"), 3));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("この端末の名称"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(mine->update(&error), qPrintable(error));

        QCOMPARE(TestDatabase::joined("select 出願ID || ':' || coalesce(備考, '-') || ':' || coalesce(発明の名称, '-') from 出願管理 order by 出願ID"),
                 QStringLiteral("1:この端末の備考:-,3:他の端末:この端末の名称"));
        QCOMPARE(TestDatabase::joined("select 整理番号 || ':' || coalesce(回答, '-') from 中間処理管理 order by 整理番号"),
                 QStringLiteral("K1:この端末の回答,K2:-,K3:-"));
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
