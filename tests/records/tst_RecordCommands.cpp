#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/RecordCommands.h"
#include "support/ScriptedMessages.h"
#include "support/SecondDesk.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

const QString kId = QStringLiteral("出願ID");
const QString kDocket = QStringLiteral("整理番号");
const QString kFiled = QStringLiteral("出願日");

RecordCommands::Words applicationWords()
{
    RecordCommands::Words words;
    words.title = Messages::applicationTitle();
    words.storeFailed = QStringLiteral("データベースに登録できませんでした。入力内容はそのまま残っています。");
    words.removeFailed = QStringLiteral("削除できませんでした。");
    words.removeQuestions = {{QStringLiteral("表示中の出願情報を削除します。よろしいですか？"), QStringLiteral("出願情報の削除")},
                             {QStringLiteral("削除した出願情報は元に戻せませんが、本当によろしいですか？"), QStringLiteral("削除の再確認")}};
    return words;
}

QString titlesOf(const ScriptedMessages &messages)
{
    QStringList titles;
    for (const Messages::Message &message : messages.shown())
        titles.append(message.title);
    return titles.join(u'|');
}

} // namespace

// The commands of a record window without the window: what each command does in each state of
// the record (what is stored, what is asked, where the window stands afterwards), and the
// messages that name the window's record.
class TestRecordCommands : public QObject
{
    Q_OBJECT

    ScriptedMessages messages;

private slots:
    void init()
    {
        messages = ScriptedMessages();
        UiServices::install(&messages, nullptr, nullptr);
    }

    void aCommandTakesTheRecordToItsNextState_data()
    {
        QTest::addColumn<QString>("start");   // browsing, editing, adding, viewer
        QTest::addColumn<QString>("typed");   // nothing, docket, bad date
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answers"); // Y and N, in order
        QTest::addColumn<QString>("phase");   // where the window stands afterwards
        QTest::addColumn<QString>("stored");  // 出願ID:整理番号 of every stored row
        QTest::addColumn<int>("current");     // 出願ID of the row shown
        QTest::addColumn<QString>("asked");   // the titles of the messages shown
        QTest::addColumn<QString>("refused"); // the date box the store refused

        const QString none;
        const QString both = QStringLiteral("1:A,2:B");
        QTest::newRow("next") << "browsing" << "nothing" << "next" << none << "browsing" << both << 2 << none << none;
        QTest::newRow("next writes an edited row, editing goes on")
            << "editing" << "docket" << "next" << none << "editing" << "1:X,2:B" << 2 << none << none;
        QTest::newRow("next refused by a bad date") << "editing" << "bad date" << "next" << none << "editing" << both << 1 << none << kFiled;
        QTest::newRow("next waits for a new row") << "adding" << "nothing" << "next" << none << "adding" << both << 3 << none << none;
        QTest::newRow("leaving drops an untouched new row") << "adding" << "nothing" << "leave" << none << "browsing" << both << 2 << none << none;
        QTest::newRow("leaving stores a new row")
            << "adding" << "docket" << "leave" << none << "browsing" << "1:A,2:B,3:X" << 3 << none << none;
        QTest::newRow("leaving refused by a bad date") << "adding" << "bad date" << "leave" << none << "adding" << both << 3 << none << kFiled;
        QTest::newRow("cancel drops a new row") << "adding" << "docket" << "cancel" << none << "browsing" << both << 2 << none << none;
        QTest::newRow("cancel drops an edit") << "editing" << "docket" << "cancel" << none << "browsing" << both << 1 << none << none;
        QTest::newRow("store") << "editing" << "docket" << "store" << none << "browsing" << "1:X,2:B" << 1 << none << none;
        QTest::newRow("store refused by the database")
            << "adding" << "docket" << "store, no records taken" << none << "adding" << both << 3 << none << none;
        QTest::newRow("add") << "browsing" << "nothing" << "add" << none << "adding" << both << 3 << none << none;
        QTest::newRow("delete, both questions answered Yes")
            << "browsing" << "nothing" << "delete" << "YY" << "browsing" << "2:B" << 2 << "出願情報の削除|削除の再確認" << none;
        QTest::newRow("delete, refused at the second question")
            << "browsing" << "nothing" << "delete" << "YN" << "browsing" << both << 1 << "出願情報の削除|削除の再確認" << none;
        QTest::newRow("edit switch") << "browsing" << "nothing" << "switch" << none << "editing" << both << 1 << none << none;
        QTest::newRow("no edit switch while adding") << "adding" << "nothing" << "switch" << none << "adding" << both << 3 << none << none;
        QTest::newRow("no edit switch for a viewer") << "viewer" << "nothing" << "switch" << none << "viewer browsing" << both << 1 << none << none;
        QTest::newRow("a viewer becomes administrator") << "viewer" << "nothing" << "mode" << none << "browsing" << both << 1 << none << none;
        QTest::newRow("a role without writes stays viewer")
            << "viewer" << "nothing" << "mode, writes refused" << none << "viewer browsing" << both << 1 << "閲覧者モード" << none;
        QTest::newRow("a new row is stored before the viewer mode")
            << "adding" << "docket" << "mode" << none << "viewer browsing" << "1:A,2:B,3:X" << 3 << none << none;
        QTest::newRow("an untouched new row goes before the viewer mode")
            << "adding" << "nothing" << "mode" << none << "viewer browsing" << both << 2 << none << none;
        QTest::newRow("no viewer mode while a new row cannot be stored")
            << "adding" << "bad date" << "mode" << none << "adding" << both << 3 << none << kFiled;
    }
    void aCommandTakesTheRecordToItsNextState()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, answers);
        QFETCH(QString, phase);
        QFETCH(QString, stored);
        QFETCH(int, current);
        QFETCH(QString, asked);
        QFETCH(QString, refused);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{kId, 1}, {kDocket, "A"}});
        TestDatabase::insert(Schema::applications, {{kId, 2}, {kDocket, "B"}});
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(rows, qPrintable(error));
        QVERIFY(rows->moveFirst());
        RecordWindowState state(kId, Schema::maxApplications);
        state.setTotalCount(2);

        QString refusedDate;
        bool recordsTaken = true;
        RecordCommands::Window window;
        window.typedBoxes = [&] { return QList<DateCheck::Box>{{kDocket, rows->text(kDocket)}, {kFiled, rows->text(kFiled)}}; };
        window.refuseDate = [&](const QString &column) { refusedDate = column; };
        window.showState = [] {};
        window.mayWrite = [&](bool) { return recordsTaken; };
        RecordCommands commands(RecordEditing(state, [&] { return rows.get(); }, {}, {QStringLiteral("出願"), {}}), applicationWords(),
                                window);

        if (start == QStringLiteral("editing"))
            state.switchEditing();
        if (start == QStringLiteral("viewer"))
            state.setMode(RecordWindowState::Mode::Viewer);
        if (start == QStringLiteral("adding"))
            commands.add();
        QCOMPARE(messages.shown().size(), 0);
        if (typed == QStringLiteral("docket"))
            rows->setValue(kDocket, QStringLiteral("X"));
        else if (typed == QStringLiteral("bad date"))
            rows->setValue(kFiled, QStringLiteral("2012/13/1"));
        for (const QChar answer : answers)
            messages.queueAnswer(answer == u'Y' ? Messages::Answer::Yes : Messages::Answer::No);

        if (command == QStringLiteral("next"))
            commands.navigate(RecordCommands::Move::Next);
        else if (command == QStringLiteral("leave"))
            QCOMPARE(commands.leave(), refused.isEmpty());
        else if (command == QStringLiteral("cancel"))
            commands.cancel();
        else if (command.startsWith(QStringLiteral("store"))) {
            recordsTaken = !command.endsWith(QStringLiteral("no records taken"));
            QCOMPARE(commands.store(), recordsTaken && refused.isEmpty());
        } else if (command == QStringLiteral("add"))
            commands.add();
        else if (command == QStringLiteral("delete"))
            commands.remove();
        else if (command == QStringLiteral("switch"))
            commands.switchEditing();
        else if (command.startsWith(QStringLiteral("mode")))
            commands.changeMode(command.endsWith(QStringLiteral("refused")) ? QStringLiteral("書き込めません") : QString());
        else
            QFAIL("unknown command");

        static const QHash<RecordWindowState::Phase, QString> phases = {{RecordWindowState::Phase::Browsing, QStringLiteral("browsing")},
                                                                        {RecordWindowState::Phase::Editing, QStringLiteral("editing")},
                                                                        {RecordWindowState::Phase::Adding, QStringLiteral("adding")}};
        const QString viewer = state.mode() == RecordWindowState::Mode::Viewer ? QStringLiteral("viewer ") : QString();
        QCOMPARE(viewer + phases.value(state.phase()), phase);
        QCOMPARE(rows->isAdding(), state.isAdding());
        QCOMPARE(TestDatabase::joined(QStringLiteral("select 出願ID || ':' || 整理番号 from 出願管理 order by 出願ID")), stored);
        QCOMPARE(rows->hasCurrent() ? rows->value(kId).toInt() : 0, current);
        QCOMPARE(titlesOf(messages), asked);
        QCOMPARE(refusedDate, refused);
        // The total counts the new row while it is shown and every row stored.
        QCOMPARE(state.totalCount(), rows->count());
    }

    // The messages of a store that met another desk's new row or a refusal name the window's
    // record and its number.
    void theMessagesNameTheWindowsRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("idColumn");
        QTest::addColumn<QString>("textColumn");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("renumbered");
        QTest::newRow("applications") << Schema::applications << "出願ID" << "整理番号" << "出願"
                                      << "出願ID 2 は他の端末が先に登録したため、この出願は出願ID 3 で登録しました。";
        QTest::newRow("customers") << Schema::customers << "顧客ID" << "会社名" << "顧客情報"
                                   << "顧客ID 2 は他の端末が先に登録したため、この顧客情報は顧客ID 3 で登録しました。";
    }
    void theMessagesNameTheWindowsRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, idColumn);
        QFETCH(QString, textColumn);
        QFETCH(QString, record);
        QFETCH(QString, renumbered);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(table, {{idColumn, 1}, {textColumn, QStringLiteral("既存")}});
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM %1").arg(table), table}, &error);
        QVERIFY2(rows, qPrintable(error));
        RecordWindowState state(idColumn, Schema::maxApplications);
        state.setTotalCount(1);
        RecordCommands::Window window;
        window.typedBoxes = [] { return QList<DateCheck::Box>(); };
        window.refuseDate = [](const QString &) { QFAIL("no date to refuse"); };
        window.showState = [] {};
        RecordCommands::Words words;
        words.title = QStringLiteral("題");
        words.storeFailed = QStringLiteral("登録できませんでした。");
        RecordCommands commands(RecordEditing(state, [&] { return rows.get(); }, {}, {record, {}}), words, window);

        commands.add();
        rows->setValue(textColumn, QStringLiteral("こちら"));
        {
            SecondDesk other(db.databasePath());
            QVERIFY(other.isOpen());
            TestDatabase::insertInto(QSqlDatabase::database(other.name()), table, {{idColumn, 2}, {textColumn, QStringLiteral("他の端末")}});
        }
        QVERIFY(commands.store());
        QCOMPARE(messages.texts(), QStringList{renumbered});
        QCOMPARE(messages.shown().first().title, words.title);

        // A refused store tells the database's reason under the window's words; what was typed stays.
        messages.clear();
        TestDatabase::refuse(QStringLiteral("BEFORE INSERT ON %1").arg(table), QStringLiteral("満杯です"));
        commands.add();
        rows->setValue(textColumn, QStringLiteral("もう一件"));
        QVERIFY(!commands.store());
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(words.storeFailed + u'\n'), qPrintable(messages.texts().first()));
        QVERIFY2(messages.texts().first().contains(QStringLiteral("満杯です")), qPrintable(messages.texts().first()));
        QCOMPARE(messages.shown().first().title, words.title);
        QVERIFY(state.isAdding());
        QCOMPARE(rows->text(textColumn), QStringLiteral("もう一件"));
    }
};

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_RecordCommands.moc"
