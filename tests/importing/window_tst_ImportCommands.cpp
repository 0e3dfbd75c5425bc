/*
 * Checks the four ways to start an import: folder, specification, receipt and drop. Some tests run
 * the real MainApp on a temporary database, trigger its menu actions and send it drop events;
 * others give ImportCommands a FakeTarget whose flags answer its questions and whose counters keep
 * what it did. Message boxes and pickers are replaced by scripted ones that answer from queues, so
 * an answer or a path has to be queued before the command that asks for it. Together the tests fix
 * when a record is started, which messages appear in which order and what reaches the window.
 */
#include "RefusedDocuments.h"
#include "ShiftJisDocument.h"

#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "support/MainAppProbe.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Schema.h"
#include "importing/ImportTarget.h"
#include "importing/gui/ImportCommands.h"
#include "records/Selection.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(HARVELON_FIXTURES "/importing/");

// Stands in for the main window: answers the commands' questions from its flags and records
// what they do to it.
class FakeTarget : public ImportTarget
{
public:
    bool narrowed = false;
    bool viewer = false;
    bool adding = false;
    // The add command refuses, as the window's does at the limit of 出願ID.
    bool addRefused = false;
    LawKind lawKind = LawKind::Undetermined;

    int starts = 0;
    // A counter, not just the stored kind, because a call that sets the same kind again would
    // leave no trace in lawKind.
    int lawKindsApplied = 0;
    bool examinationOffered = false;
    // Holds the last text given for each column. An empty hash is how the tests tell that nothing
    // was read into the window.
    QHash<QString, QString> texts;

    bool narrowingInEffect() const override { return narrowed; }
    bool viewerMode() const override { return viewer; }
    bool addingRecord() const override { return adding; }
    void startAdding() override
    {
        // Counts the attempt even when it is refused. startAdding() returns nothing, so a command
        // learns of the refusal by asking addingRecord() afterwards and finding it still false.
        ++starts;
        adding = !addRefused;
    }
    LawKind currentLawKind() const override { return lawKind; }
    void setColumnText(const QString &column, const QString &text) override { texts.insert(column, text); }
    void applyLawKind(LawKind kind) override
    {
        // The kind is stored as well as counted, so that the next import sees it as the law in
        // effect and can leave it alone.
        lawKind = kind;
        ++lawKindsApplied;
    }
    void offerExaminationDeadline() override { examinationOffered = true; }
};

} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT

    ScriptedMessages messages;
    ScriptedPickers pickers;
    // Held by pointer so that each test gets a fresh database from init() and cleanup() can remove
    // it.
    std::unique_ptr<TestDatabase> db;

    // The settings file must be written before the window is made, because MainApp is given just
    // the folder and finds its database and mode from there. Mode 1 gives viewer mode. Returns
    // null when start-up fails. Messages shown during start-up are cleared, so a test sees those
    // of its own actions.
    std::unique_ptr<MainApp> start(int mode = 0)
    {
        const AppFolder folder(db->folder());
        SysIni::write(folder.settingsFile(), db->databasePath(), mode, nullptr);
        auto window = std::make_unique<MainApp>(folder);
        if (!window->startUp())
            return nullptr;
        window->show();
        messages.clear();
        return window;
    }
    // Column widgets are named "txt" plus the column name and are either single-line or
    // multi-line. The second lookup is used without a check, so the column must have one of the
    // two.
    static QString text(MainApp &w, const QString &column)
    {
        if (auto *line = w.findChild<QLineEdit *>(QStringLiteral("txt") + column))
            return line->text();
        return w.findChild<QPlainTextEdit *>(QStringLiteral("txt") + column)->toPlainText();
    }
    static void dropFiles(MainApp &w, const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        // The enter event comes before the drop, in the order of a real drag. sendEvent() returns
        // after the event has been handled, so the mime data on the stack lives long enough for
        // both.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
    }

    // Runs one of the four commands with a document or folder to read.
    void run(ImportCommands &commands, const QString &command)
    {
        if (command == QStringLiteral("folder")) {
            pickers.queuePath(kFixtures + QStringLiteral("folder"));
            commands.importFolder();
        } else if (command == QStringLiteral("specification")) {
            pickers.queuePath(kFixtures + QStringLiteral("patent_br.htm"));
            commands.importSpecification();
        } else if (command == QStringLiteral("receipt")) {
            pickers.queuePath(kFixtures + QStringLiteral("受領書_tabular.htm"));
            commands.importReceipt();
        } else {
            // A drop brings its own paths, so no picker answer is queued for it. The second
            // argument is true for a drop of files; nonFileDropStartsARecordAndReadsNothing()
            // passes false.
            commands.drop({kFixtures + QStringLiteral("folder")}, true);
        }
    }

private slots:
    void init()
    {
        messages = ScriptedMessages();
        pickers = ScriptedPickers();
        // The services are members that stay at the same address. They are emptied by assignment
        // before each test, so no queued answer or recorded message carries over.
        UiServices::install(&messages, &pickers, nullptr);
        MainAppProbe::setSplashMilliseconds(0);
        db = std::make_unique<TestDatabase>();
    }
    // A window made by start() is a local of its test and is gone by now, so the database outlasts
    // the window that uses it.
    void cleanup() { db.reset(); }

    void everyCommandRefusesWhileNarrowed()
    {
        // Gives the condition 出願ID = 1 a record to match when the selection is narrowed below.
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto w = start();
        QString error;
        QVERIFY(MainAppProbe::selection(*w).narrow(QStringLiteral("出願ID = 1"), QStringLiteral("出願ID] 1"), &error));
        for (const char *name : {"mnuOpenFol", "mnuOpenZyu", "mnuOpenMei"})
            w->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        dropFiles(*w, {QStringLiteral(HARVELON_FIXTURES "/importing/folder")});
        // Three menu actions and one drop make four equal refusals. No answer was queued, since
        // the refusal comes before the question about a new record.
        QCOMPARE(messages.texts(), QStringList(4, QStringLiteral("絞り込み検索中は取り込みできません。")));
        QCOMPARE(messages.shown().first().title, QStringLiteral("取り込みエラー"));
        QVERIFY(!MainAppProbe::isAdding(*w));
    }

    void dropInViewerModeIsRefusedAndMenusAreOff()
    {
        auto w = start(1);
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuOpenFol"))->isEnabled());
        // Disabling the menu entries does not stop a drop, so the drop has to refuse by itself and
        // with its own message.
        dropFiles(*w, {QStringLiteral(HARVELON_FIXTURES "/importing/folder")});
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("「管理者モード」でしか取り込みはできません。")});
    }

    void answeringNoStartsNothing()
    {
        auto w = start();
        messages.queueAnswer(Messages::Answer::No);
        w->findChild<QAction *>(QStringLiteral("mnuOpenFol"))->trigger();
        QCOMPARE(messages.shown().first().title, QStringLiteral("フォルダからHtmファイル取り込み"));
        QVERIFY(!MainAppProbe::isAdding(*w));
        // No picker was opened: the question comes first, and No ends the command before a folder
        // is asked for.
        QVERIFY(pickers.requests().isEmpty());
    }

    void folderImportFillsOneRecord()
    {
        auto w = start();
        messages.queueAnswer(Messages::Answer::Yes);
        const QString folder = QStringLiteral(HARVELON_FIXTURES "/importing/folder");
        pickers.queuePath(folder);
        w->findChild<QAction *>(QStringLiteral("mnuOpenFol"))->trigger();
        QVERIFY(MainAppProbe::isAdding(*w));
        QCOMPARE(text(*w, "出願ID"), QStringLiteral("1"));
        QVERIFY(!text(*w, "整理番号").isEmpty());
        QVERIFY(!text(*w, "出願日").isEmpty());
        QVERIFY(text(*w, "出願番号").startsWith(QStringLiteral("特願")));
        // Both paths are cleaned so that a difference in separators or doubled slashes does not
        // count.
        QCOMPARE(QDir::cleanPath(text(*w, "リンク先")), QDir::cleanPath(folder + QStringLiteral("/明細書.htm")));
        // A second import fills the same record without asking again.
        const int questions = messages.shown().size();
        // A new path is queued but no answer. The count of messages must stay the same, as the
        // window is already adding a record and the question is skipped.
        pickers.queuePath(folder);
        w->findChild<QAction *>(QStringLiteral("mnuOpenFol"))->trigger();
        QCOMPARE(messages.shown().size(), questions);
    }

    void droppedFolderWithoutReceiptWarnsAndReadsTheSpecification()
    {
        auto w = start();
        messages.queueAnswer(Messages::Answer::Yes);
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), QStringLiteral("明細書.htm"), {"【書類名】特許願", "【整理番号】W-1"}).isEmpty());
        dropFiles(*w, {dir.path()});
        // The order matters: the question first, then the warning about the receipt. The warning
        // does not end the import, as the docket number below shows. The inner parentheses keep
        // the commas of the list from splitting the macro's arguments.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("新規追加分として情報を取り込みます。よろしいですか？"),
                                                QStringLiteral("受領書がありません")}));
        QCOMPARE(messages.shown().last().title, QStringLiteral("読み込みエラー"));
        QVERIFY(MainAppProbe::isAdding(*w));
        QCOMPARE(text(*w, "整理番号"), QStringLiteral("W-1"));
    }

    // The opening of every command, through a stand-in for the window.
    void openingRules_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("addRefused");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("read");

        const QString narrowedText = QStringLiteral("絞り込み検索中は取り込みできません。");
        const QString question = QStringLiteral("新規追加分として情報を取り込みます。よろしいですか？");
        // Four commands with five rows each give 20 cases, and the two rows for viewer mode bring
        // them to 22.
        for (const char *command : {"folder", "specification", "receipt", "drop"}) {
            const QByteArray name(command);
            QTest::newRow((name + ", narrowed").constData()) << command << true << false << false << false << true
                                               << QStringList{narrowedText} << 0 << false;
            QTest::newRow((name + ", Yes").constData()) << command << false << false << false << false << true
                                          << QStringList{question} << 1 << true;
            QTest::newRow((name + ", No").constData()) << command << false << false << false << false << false
                                         << QStringList{question} << 0 << false;
            // The start is attempted once, so starts is 1, but the record is not being added
            // afterwards and nothing may be read.
            QTest::newRow((name + ", add refused").constData()) << command << false << false << false << true << true
                                                  << QStringList{question} << 1 << false;
            // The answer is No here on purpose: the document is read all the same, which proves
            // that the question was not asked.
            QTest::newRow((name + ", already adding").constData()) << command << false << false << true << false << false
                                                     << QStringList{} << 0 << true;
        }
        // The menu entries are disabled in viewer mode; only the drop checks it itself.
        QTest::newRow("drop, viewer mode") << "drop" << false << true << false << false << true
                                           << QStringList{QStringLiteral("「管理者モード」でしか取り込みはできません。")} << 0
                                           << false;
        // When both conditions hold, the message about narrowing wins, so narrowing must be
        // checked before viewer mode.
        QTest::newRow("drop, viewer mode while narrowed") << "drop" << true << true << false << false << true
                                                          << QStringList{narrowedText} << 0 << false;
    }
    void openingRules()
    {
        QFETCH(QString, command);
        QFETCH(bool, narrowed);
        QFETCH(bool, viewer);
        QFETCH(bool, adding);
        QFETCH(bool, addRefused);
        QFETCH(bool, yes);
        QFETCH(QStringList, shown);
        QFETCH(int, starts);
        QFETCH(bool, read);

        FakeTarget target;
        target.narrowed = narrowed;
        target.viewer = viewer;
        target.adding = adding;
        target.addRefused = addRefused;
        ImportCommands commands(target);
        // An answer is queued in every case, even where no question is expected. One left over
        // does no harm, because init() replaces the queue.
        messages.queueAnswer(yes ? Messages::Answer::Yes : Messages::Answer::No);
        run(commands, command);
        QCOMPARE(messages.texts(), shown);
        QCOMPARE(target.starts, starts);
        QCOMPARE(!target.texts.isEmpty(), read);
        // The examination deadline is offered exactly when a document was read, so the same flag
        // is expected for both.
        QCOMPARE(target.examinationOffered, read);
    }

    void readersLawKindAndMessagesReachTheWindow()
    {
        QTemporaryDir dir;
        const QList<RefusedDocuments::Case> refused = RefusedDocuments::make(dir.path());
        QVERIFY(!refused.isEmpty());
        const QString fifo = refused.first().path;
        // The name ends like an ordinary document, so the refusal must come from the kind of file
        // and not from its extension.
        QVERIFY(fifo.endsWith(QStringLiteral(".htm")));
        QTemporaryDir folder;
        QVERIFY(!ShiftJisDocument::write(folder.path(), QStringLiteral("明細書.htm"),
                                         {"【書類名】実用新案登録願", "【整理番号】U-1"}).isEmpty());

        FakeTarget target;
        // A record is already being added, so no question appears and the messages counted below
        // come from reading alone.
        target.adding = true;
        ImportCommands commands(target);
        // The FIFO is refused and ends the drop; what was read before it is applied.
        commands.drop({folder.path(), fifo, kFixtures + QStringLiteral("受領書_tabular.htm")}, true);
        const QStringList shown = messages.texts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), QStringLiteral("受領書がありません"));
        QVERIFY2(shown.at(1).contains(fifo) && shown.at(1).contains(QStringLiteral("通常のファイルではない")),
                 qPrintable(shown.at(1)));
        // The docket number comes from the folder before the FIFO. The receipt after it would have
        // filled 出願番号, so that column's absence shows the drop stopped there.
        QCOMPARE(target.texts.value(QStringLiteral("整理番号")), QStringLiteral("U-1"));
        QVERIFY(!target.texts.contains(QStringLiteral("出願番号")));
        QCOMPARE(target.lawKind, LawKind::UtilityModel);
        // The fake starts with no law determined, so the utility-model document causes one change.
        QCOMPARE(target.lawKindsApplied, 1);
        QVERIFY(target.examinationOffered);

        // A document of the law already in effect leaves the window's law kind alone.
        messages.clear();
        // This fixture is a utility model too. The count stays at 1 because the fake kept the kind
        // from the first import.
        pickers.queuePath(kFixtures + QStringLiteral("utility.txt"));
        commands.importSpecification();
        QCOMPARE(target.lawKindsApplied, 1);
        QVERIFY(messages.texts().isEmpty());
    }

    void nonFileDropStartsARecordAndReadsNothing()
    {
        FakeTarget target;
        ImportCommands commands(target);
        messages.queueAnswer(Messages::Answer::Yes);
        // With nothing to read the question is still asked and a record is still started; what is
        // left out is the reading and the offer of the examination deadline.
        commands.drop({}, false);
        QCOMPARE(target.starts, 1);
        QVERIFY(target.texts.isEmpty());
        QVERIFY(!target.examinationOffered);
    }
};

// These tests show widgets, so they need the full application object and not the one without a
// GUI.
QTEST_MAIN(TestImportCommands)
#include "window_tst_ImportCommands.moc"
