#include "app/gui/MainApp.h"

#include "app/DatabaseFileName.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseStartup.h"
#include "common/SysIni.h"
#include "app/gui/ConnectionFrame.h"
#include "app/gui/ProgressDialog.h"
#include "common/gui/HelpKey.h"
#include "common/gui/HelpWindow.h"
#include "app/gui/MainMenus.h"
#include "app/gui/PagePrint.h"
#include "app/gui/SearchCommands.h"
#include "app/gui/SubListCommands.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmSplash.h"
#include "common/Clock.h"
#include "common/DateCheck.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/DateDrop.h"
#include "common/gui/EditCommand.h"
#include "common/gui/FirstExposure.h"
#include "common/gui/MenuShortcuts.h"
#include "common/gui/NamedControls.h"
#include "common/gui/OpenEditors.h"
#include "common/gui/WindowFit.h"
#include "customers/gui/MainCus.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTableModel.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "deadlines/gui/RegisterCheckWindow.h"
#include "entry/gui/DateInput.h"
#include "importing/gui/ImportCommands.h"
#include "law/LawKind.h"
#include "records/ExaminationDeadlineDisplay.h"
#include "records/LawLayout.h"
#include "records/Selection.h"
#include "records/StatusLine.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordButtonRow.h"
#include "records/gui/RecordView.h"
#include "records/gui/SubLists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

MainApp::MainApp(AppFolder folder, QWidget *parent)
    : QMainWindow(parent)
    , m_folder(std::move(folder))
    , m_databaseCommands(m_folder)
    , m_state(QStringLiteral("出願ID"), Schema::maxApplications)
    , m_records(RecordEditing(m_state, [this] { return m_selection->rows(); },
                              [this] { return QList<RowSet *>{m_subLists->intermediate(), m_subLists->annuities()}; },
                              {QStringLiteral("出願"), {QStringLiteral("中間処理"), QStringLiteral("年金")}}),
                commandWords(), commandWindow())
    , m_selection(std::make_unique<Selection>(Connection::name))
    , m_imports(std::make_unique<ImportCommands>(*this))
{
    SearchCommands::Window window;
    window.widget = this;
    window.leaveRecord = [this] { return m_records.leave(); };
    window.releaseDeadlineList = [this] { return releaseDeadlineListToSearch(); };
    window.showAll = [this] { RecordAllreset(); };
    window.showCurrent = [this] {
        Data_refresh();
        showState();
    };
    window.showCounts = [this] { showCounts(); };
    window.showSorted = [this] {
        // The list window comes up again beside this one, its table in the new order.
        Allpre &list = listWindow();
        list.placeBeside(*this);
        list.raise();
        recordset_setting();
    };
    window.boxText = [this](const QString &column) { return boxText(column); };
    m_searchCommands = std::make_unique<SearchCommands>(*m_selection, m_folder.keywordHistory(), std::move(window));

    setObjectName(QStringLiteral("MainApp"));
    setWindowTitle(Messages::applicationTitle());
    m_progress = std::make_unique<ProgressDialog>(this);
    UiServices::installProgress(m_progress.get());
    setAcceptDrops(true);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    m_connectionFrame = new ConnectionFrame;
    layout->addWidget(m_connectionFrame);
    m_view = new RecordView;
    // On a small screen the record scrolls between the database frame and the buttons.
    auto *record = new QScrollArea;
    record->setObjectName(QStringLiteral("RecordArea"));
    record->setFrameShape(QFrame::NoFrame);
    record->setWidgetResizable(true);
    record->setWidget(m_view);
    layout->addWidget(record, 1);
    m_buttons = new RecordButtonRow;
    layout->addWidget(m_buttons);
    setCentralWidget(central);

    m_binder = new RecordBinder(this);
    m_binder->setBoxes(m_view->boxes());
    m_subLists = new SubLists(*m_view, this);
    m_subListCommands = std::make_unique<SubListCommands>(
        this, *m_subLists, SubListCommands::Record{[this](const QString &column) { return boxText(column); }, [this] { return m_records.hasCurrentRow(); }});
    m_actions = MainMenus::build(*this);
    connectCommands();
    MenuShortcuts::keepFor(this);
    HelpKey::offer([this](const QString &section) { showHelp(section); }, this);
    for (const QString &column : RecordView::dateDropColumns()) {
        QWidget *box = m_view->box(column);
        DateDrop::takeInto(box, [this, box](const QString &text) { dropDate(box, text); });
    }

    // The window keeps one size, grown where its texts need it; it has no maximise button.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    WindowFit::keep(this, 8775, 10755);
}

RecordCommands::Words MainApp::commandWords()
{
    RecordCommands::Words words;
    words.title = Messages::applicationTitle();
    words.storeFailed = QStringLiteral("データベースに登録できませんでした。入力内容はそのまま残っています。");
    words.removeFailed = QStringLiteral("削除できませんでした。");
    words.removeQuestions = {{QStringLiteral("表示中の出願情報を削除します。よろしいですか？"), QStringLiteral("出願情報の削除")},
                             {QStringLiteral("削除した出願情報は元に戻せませんが、本当によろしいですか？"), QStringLiteral("削除の再確認")}};
    return words;
}

RecordCommands::Window MainApp::commandWindow()
{
    RecordCommands::Window window;
    window.typedBoxes = [this] { return m_binder->typed(); };
    window.refuseDate = [this](const QString &column) { m_binder->refuseDate(column); };
    window.showState = [this] { showState(); };
    window.showRecord = [this] {
        Data_refresh();
        showState();
    };
    window.showListRow = [this] {
        if (m_allpre)
            m_allpre->showCurrentRow();
    };
    window.showValues = [this](bool rebind) {
        if (rebind)
            recordset_setting();
        else
            m_binder->refresh();
    };
    window.commitInput = [this] { OpenEditors::commit(this); };
    window.currentRowIsGone = [this] { return currentRowIsGone(); };
    window.mayAdd = [this] {
        if (m_selection->history().level() == 0)
            return true;
        UiServices::messages().plain(QStringLiteral("絞りこみ検索中は追加できません！全対象に変更してから実行して下さい。"),
                                     QStringLiteral("新規追加エラー"));
        return false;
    };
    window.mayWrite = [this](bool offer) {
        if (!m_databaseCommands.templateInUse())
            return true;
        if (offer && m_databaseCommands.offerDatabaseInsteadOfTemplate()) {
            m_records.cancel();
            createDatabase();
        }
        return false;
    };
    window.beforeRemoving = [] { QApplication::beep(); };
    return window;
}

MainApp::~MainApp()
{
    m_binder->bind(nullptr);
    UiServices::installProgress(nullptr);
}

void MainApp::connectCommands()
{
    const QHash<QString, std::function<void()>> commands = {
        {QStringLiteral("mnuCreatedata"), [this] { if (m_records.leave() && MainCus::closeFor(this)) createDatabase(); }},
        {QStringLiteral("mnudataReplica"), [this] { backupDatabase(); }},
        {QStringLiteral("mnuFailData"), [this] { if (m_records.leave() && MainCus::closeFor(this)) switchDatabase(); }},
        {QStringLiteral("mnuOpenFol"), [this] { m_imports->importFolder(); }},
        {QStringLiteral("mnuOpenZyu"), [this] { m_imports->importReceipt(); }},
        {QStringLiteral("mnuOpenMei"), [this] { m_imports->importSpecification(); }},
        {QStringLiteral("mnuPrint"), [this] { PagePrint::print(*centralWidget()); }},
        {QStringLiteral("mnuEnd"), [this] { close(); }},
        {QStringLiteral("mnuFirst"), [this] { m_records.navigate(Move::First); }},
        {QStringLiteral("mnuPrevious"), [this] { m_records.navigate(Move::Previous); }},
        {QStringLiteral("mnuNext"), [this] { m_records.navigate(Move::Next); }},
        {QStringLiteral("mnuLast"), [this] { m_records.navigate(Move::Last); }},
        {QStringLiteral("mnuUndo"), [] { EditCommand::run(EditCommand::Undo); }},
        {QStringLiteral("mnuCut"), [] { EditCommand::run(EditCommand::Cut); }},
        {QStringLiteral("mnuCopy"), [] { EditCommand::run(EditCommand::Copy); }},
        {QStringLiteral("mnuPaste"), [] { EditCommand::run(EditCommand::Paste); }},
        {QStringLiteral("mnuRecord1breset"), [this] { Record1breset(); }},
        {QStringLiteral("mnuRecord1freset"), [this] { Record1freset(); }},
        {QStringLiteral("mnuRecordAllreset"), [this] { RecordAllreset(); }},
        {QStringLiteral("mnuExt"), [this] { m_searchCommands->openExtraction(); }},
        {QStringLiteral("mnuSort"), [this] { m_searchCommands->openSort(); }},
        {QStringLiteral("mnu_modechange"), [this] { changeMode(); }},
        {QStringLiteral("mnugetVersion"), [this] { showAbout(); }},
        {QStringLiteral("mnuallpre"), [this] { listWindow().openApplications(*this); }},
        {QStringLiteral("mnukigenAll"), [this] { listWindow().openDeadlines(*this); }},
        {QStringLiteral("mnuRepo2"), [this] { showDeadlineReports(); }},
        {QStringLiteral("mnuReport"), [this] { m_searchCommands->openDetailedReport(); }},
        {QStringLiteral("mnuCheck"),
         [this] {
             connect(RegisterCheckWindow::open(this), &RegisterCheckWindow::docketChosen, this, &MainApp::showCheckedDocket,
                     Qt::UniqueConnection);
         }},
        {QStringLiteral("mnuHelp"), [this] { showHelp(QString()); }},
        {QStringLiteral("mnu_reAppID"), [this] { maintain(MaintenanceCommands::Command::Renumber); }},
        {QStringLiteral("mnu_filerink"), [this] { maintain(MaintenanceCommands::Command::ChangeLinks); }},
        {QStringLiteral("mnuAlldelete"), [this] { maintain(MaintenanceCommands::Command::DeleteAll); }},
        {QStringLiteral("mnukokyakuinfo"), [this] { MainCus::open(this); }},
        {QStringLiteral("mnuDatafind_htm"), [this] { m_searchCommands->searchSpecifications(); }},
        {QStringLiteral("mnuPreview"), [this] { m_searchCommands->openPreview(); }},
    };
    for (auto it = commands.begin(); it != commands.end(); ++it)
        connect(m_actions.value(it.key()), &QAction::triggered, this, it.value());

    m_buttons->drive(m_records);
    connect(m_buttons->button(QStringLiteral("cmdPre")), &QPushButton::clicked, this, [this] { m_searchCommands->openPreview(); });

    connect(m_selection.get(), &Selection::replaced, this, &MainApp::afterSelectionReplaced);
    connect(m_selection.get(), &Selection::deadlineListReleaseRequested, this, [this] {
        if (m_allpre)
            m_allpre->Release_deadline_list();
    });
    connect(m_view, &RecordView::lawTextChanged, this, &MainApp::applyLawFromBox);
    connect(m_view, &RecordView::examinationDeadlineRequested, this, &MainApp::computeExaminationDeadline);
    connect(m_view, &RecordView::intermediateEntryRequested, this, [this] { m_subListCommands->addIntermediateEntry(); });
    connect(m_view, &RecordView::annuityPaymentRequested, this, [this] { m_subListCommands->addAnnuityPayment(); });
    connect(m_view, &RecordView::calendarRequested, this, [this] { DateInput::open(this); });
}

// ---- start, database files, close

void MainApp::showSplash()
{
    frmSplash splash;
    splash.show();
    splash.repaint();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() <= s_splashMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

bool MainApp::startUp()
{
    // All applications are read while the file's quick check runs; the window shows them, or
    // tells what could not be read, only once the file has passed and the mode is set.
    QString firstReadError;
    const DatabaseStartup::Outcome outcome = DatabaseStartup::run(
        m_folder, [this] { return DatabaseFiles(m_folder).createNew(); },
        [this, &firstReadError] { m_selection->resetAll(&firstReadError); });
    if (!outcome.connected)
        return false;
    m_databaseCommands.adopt(outcome.location);
    m_state.setMode(RecordWindowState::modeFromFlag(outcome.modeFlag));
    warnOfOtherUser();
    m_records.followWriteRights(Connection::writeRefusal());

    showSplash();
    if (!outcome.readWhileChecked) {
        RecordAllreset();
    } else {
        afterSelectionReplaced();
        if (!firstReadError.isEmpty())
            warnUnreadApplications(firstReadError);
    }
    m_state.setTotalCount(shownCount());
    showCounts();
    setConnectedCaption();
    showMode();
    showState();
    return true;
}

void MainApp::setConnectedCaption()
{
    const auto name = DatabaseFileName::of(m_databaseCommands.location());
    if (!name) {
        UiServices::messages().plain(QStringLiteral("パス名が無効です。"));
        return;
    }
    m_connectionFrame->setDatabaseName(*name);
}

void MainApp::adoptDatabase(const RegisterLocation &location)
{
    if (!Connection::isOpen()) {
        // Not even the template could be connected and the user gave up making or choosing a
        // database: as at start-up, the program cannot go on without one.
        close();
        return;
    }
    warnOfOtherUser();
    m_records.followWriteRights(Connection::writeRefusal());
    RecordAllreset();
    m_state.setTotalCount(shownCount());
    showCounts();
    m_databaseCommands.adopt(location);
    setConnectedCaption();
    showMode();
    showState();
}

void MainApp::warnOfOtherUser()
{
    const QString leftovers = Connection::leftoverReport();
    if (!leftovers.isEmpty())
        UiServices::messages().warn(leftovers, QStringLiteral("前回の最適化の残り"));
    const QString holder = Connection::otherHolder();
    if (holder.isEmpty())
        return;
    // Every store checks the version of its rows, so another desk's change is found and told,
    // never overwritten: the user is told that much, not warned.
    UiServices::messages().inform(QStringLiteral("データベース「%1」は別のプログラムも使用中です（%2）。\n"
                                                 "他の端末が同じデータを変更していた場合は、登録の時にそのことをお知らせします。"
                                                 "互いの変更を上書きすることはありません。")
                                      .arg(Connection::location().forPeople(), holder),
                                  QStringLiteral("データベース使用中"));
}

void MainApp::createDatabase()
{
    follow(m_databaseCommands.create());
}

void MainApp::backupDatabase()
{
    m_databaseCommands.backup(UiServices::clock().today());
}

void MainApp::switchDatabase()
{
    follow(m_databaseCommands.switchDatabase());
}

void MainApp::follow(const DatabaseCommands::Outcome &outcome)
{
    switch (outcome.next) {
    case DatabaseCommands::Next::Same:
        return;
    case DatabaseCommands::Next::Connected:
        adoptDatabase(outcome.location);
        m_databaseCommands.tellSwitched(outcome);
        if (outcome.startAdding)
            m_records.add();
        return;
    case DatabaseCommands::Next::PreviousAgain:
        // Its path, caption and total stay, while both count labels show all its applications.
        RecordAllreset();
        m_connectionFrame->setCounts(m_selection->matchCount(), m_selection->matchCount());
        return;
    }
}

void MainApp::showHelp(const QString &section)
{
    HelpWindow::open(m_folder.helpFile(), section, this);
}

void MainApp::showAbout()
{
    frmAbout about(this);
    about.exec();
}

void MainApp::writeSettings()
{
    QString error;
    if (SysIni::write(m_folder.settingsFile(), m_databaseCommands.location().text(), RecordWindowState::flagOf(m_state.mode()), &error))
        return;
    const QString text = QStringLiteral("設定ファイル「%1」を書き込めませんでした。\n%2").arg(m_folder.settingsFile(), error);
    // A logout waits for no one: the reason goes to the error output instead of a message box.
    if (m_closingForShutdown)
        qWarning("%s", qUtf8Printable(text));
    else
        UiServices::messages().warn(text);
}

Allpre &MainApp::listWindow()
{
    if (!m_allpre) {
        m_allpre = new Allpre(*m_selection, this);
        m_allpre->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_allpre, &Allpre::rowChosen, this, [this](int row) { m_records.moveTo(row); });
        connect(m_allpre, &Allpre::applicationChosen, this, &MainApp::showApplication);
        connect(m_allpre, &Allpre::docketChosen, this, &MainApp::showDocket);
        connect(m_allpre, &Allpre::descriptionChanged, m_connectionFrame, &ConnectionFrame::setCondition);
        connect(m_allpre, &Allpre::previewRequested, this, [this] { m_searchCommands->openPreview(); });
        connect(this, &MainApp::deadlineReportsRequested, m_allpre, &Allpre::showDeadlineReports);
    }
    return *m_allpre;
}

void MainApp::Release_deadline_list()
{
    if (m_allpre)
        m_allpre->Release_deadline_list();
    m_connectionFrame->setCondition(m_selection->history().condition());
    m_selection->setDeadlineListActive(false);
}

bool MainApp::releaseDeadlineListToSearch()
{
    if (!m_selection->deadlineListActive())
        return true;
    if (!UiServices::messages().confirm(QStringLiteral("[期限一覧]表示中は追加絞り込みできません。[期限一覧]を解除してよろしいですか？"),
                                        QStringLiteral("検索制限"), Messages::Answer::Yes))
        return false;
    Release_deadline_list();
    return true;
}

void MainApp::showDeadlineReports()
{
    if (!m_selection->deadlineListActive()) {
        UiServices::messages().plain(QStringLiteral("［期限一覧］の絞り込みがされていないので、簡易レポートの作成ができません。期限一覧検索をしてから実行して下さい。"),
                                     QStringLiteral("レポート作成エラー"));
        return;
    }
    // The reports come from the list window's lists (empty ones when it was closed meanwhile).
    listWindow();
    emit deadlineReportsRequested();
}

void MainApp::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    // The list window opens beside the main window once that has its place on the screen, and
    // again once the window system has framed the main window, whose frame it must touch: it has
    // when it first shows the window.
    m_shownOnce = true;
    placeListWindow();
    FirstExposure::then(this, [this] {
        // A window closed before it was first drawn (a logout at start-up) opens nothing again.
        if (isVisible() && m_allpre && m_allpre->isVisible())
            placeListWindow();
    });
}

void MainApp::placeListWindow()
{
    // A screen too narrow for both side by side gets the list at its right edge, under the main
    // window, whose record stays readable; the list's menu entries bring it forward.
    if (!listWindow().placeBeside(*this)) {
        raise();
        activateWindow();
    }
}

void MainApp::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The main window grows with what its fonts need; the list window keeps to its right edge.
    if (m_allpre && m_allpre->isVisible() && !m_allpre->isMinimized() && !isMinimized())
        m_allpre->placeBeside(*this);
}

void MainApp::closeForShutdown()
{
    m_closingForShutdown = true;
    close();
}

void MainApp::closeEvent(QCloseEvent *event)
{
    // The customer window goes first: with an edit it cannot store it refuses, and the program
    // stays as it was. A logout waits for no one.
    if (!MainCus::closeFor(this) && !m_closingForShutdown) {
        event->ignore();
        return;
    }
    const DatabaseCommands::PendingRecord pending{[this] { return m_records.storeQuietly(); }, [this] { return m_records.store(); },
                                                  [this] { m_records.cancel(); }};
    if (!m_records.leave([this, &pending] { return DatabaseCommands::settleOnClose(m_closingForShutdown, pending); })) {
        event->ignore();
        return;
    }
    // Reports print with their own page orientation and never change the default printer's,
    // so there is nothing to set back here.
    writeSettings();
    for (QWidget *window : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->isWindow())
            window->close();
    }
    event->accept();
}

// ---- selection and filter history

void MainApp::RecordAllreset()
{
    if (!m_records.leave())
        return;
    QString error;
    if (!m_selection->resetAll(&error))
        warnUnreadApplications(error);
}

void MainApp::warnUnreadApplications(const QString &error)
{
    UiServices::messages().warn(QStringLiteral("出願データを読み込めませんでした。\n%1").arg(error));
}

void MainApp::Record1breset()
{
    if (!m_records.leave())
        return;
    QString error;
    if (!m_selection->stepBack(&error))
        reportSelectionError(error);
}

void MainApp::Record1freset()
{
    if (!m_records.leave())
        return;
    QString error;
    if (!m_selection->stepForward(&error))
        reportSelectionError(error);
}

void MainApp::reportSelectionError(const QString &error)
{
    UiServices::messages().warn(Selection::unopenedStepMessage(error));
}

void MainApp::afterSelectionReplaced()
{
    // The new rows were read after every deletion counted so far.
    m_goneCounted = 0;
    if (RowSet *rows = m_selection->rows())
        connect(rows, &RowSet::rowsGone, this, &MainApp::countGoneRows, Qt::UniqueConnection);
    m_connectionFrame->setCondition(m_selection->history().condition());
    showCounts();
    recordset_setting();
    Data_refresh();
    showState();
}

int MainApp::goneCount() const
{
    const RowSet *rows = m_selection->rows();
    return rows ? rows->goneCount() : 0;
}

int MainApp::shownCount() const
{
    return m_selection->matchCount() - goneCount();
}

void MainApp::countGoneRows()
{
    // An application that another desk deleted is no longer one of the database's.
    const int gone = goneCount();
    m_state.deleted(gone - m_goneCounted);
    m_goneCounted = gone;
    showCounts();
}

void MainApp::showCounts()
{
    // Other desks add and delete applications: the total is the database's, taken afresh each
    // time.
    const int total = m_selection->totalNow(m_state.totalCount(), m_state.isAdding());
    m_state.setTotalCount(total);
    m_connectionFrame->setCounts(shownCount(), total);
}

QString MainApp::boxText(const QString &column) const
{
    QWidget *box = m_binder->box(column);
    return box ? RecordBinder::textOf(box) : QString();
}

void MainApp::recordset_setting()
{
    m_binder->bind(m_selection->rows());
    m_view->showFilingDate(boxText(QStringLiteral("出願日")));
    applyLawFromBox();
    m_view->applyForm(boxText(QStringLiteral("分類")));
}

// ---- derived displays and sub-lists

bool MainApp::currentRowIsGone() const
{
    const RowSet *rows = m_selection->rows();
    return rows && rows->hasCurrent() && rows->isGone(rows->position());
}

void MainApp::Data_refresh()
{
    const StatusLine::Result status = StatusLine::of({boxText(QStringLiteral("出願番号")), boxText(QStringLiteral("公開日")),
                                                      boxText(QStringLiteral("審査請求日")), boxText(QStringLiteral("登録日")),
                                                      boxText(QStringLiteral("最終処分内容"))});
    if (currentRowIsGone())
        m_view->showStatus(RowSetTableModel::deletedElsewhere(), 0xC0C0C0); // grey: no stage of an application
    else
        m_view->showStatus(status.text, status.mark);
    m_view->showExaminationRule(QString());
    Ext_chukan();
    Ext_nenkin();
    showCounts();
}

void MainApp::Ext_chukan()
{
    m_subLists->loadIntermediate(boxText(QStringLiteral("整理番号")));
}

void MainApp::Ext_nenkin()
{
    m_subLists->loadAnnuities(boxText(QStringLiteral("整理番号")));
}

void MainApp::applyLawFromBox()
{
    setLawKind(lawKindOf(boxText(QStringLiteral("四法"))));
}

void MainApp::setLawKind(LawKind lawKind)
{
    m_lawKind = lawKind;
    m_view->applyLaw(LawLayout::forKind(m_lawKind));
}

void MainApp::computeExaminationDeadline()
{
    const QString filing = boxText(QStringLiteral("出願日"));
    m_view->showFilingDate(filing);
    m_view->showExaminationRule(QString());
    const ExaminationDeadlineDisplay shown =
        ExaminationDeadlineDisplay::of(filing, boxText(QStringLiteral("分類")), boxText(QStringLiteral("優先日")));
    if (!shown.counted()) {
        UiServices::messages().warn(shown.refusal, shown.refusalTitle);
        return;
    }
    m_binder->setText(m_binder->box(QStringLiteral("審査請求期限日")), shown.deadline);
    m_view->showExaminationRule(shown.rule);
}

// ---- navigation, editing and modes

bool MainApp::isLocked() const
{
    return !m_records.offers().boxesUnlocked;
}

void MainApp::showState()
{
    // The menu moves on while editing, also onto a row that another desk deleted: there is
    // nothing there to edit.
    if (m_state.phase() == RecordWindowState::Phase::Editing && currentRowIsGone()) {
        m_state.switchEditing();
        UiServices::messages().warn(QStringLiteral("この出願は他の端末で削除されたため、編集できません。"),
                                    QStringLiteral("他の端末による変更"));
    }
    const RecordWindowState::Offers offers = m_records.offers();
    m_binder->setLocked(!offers.boxesUnlocked);
    m_view->showEditState(offers.boxesUnlocked);
    m_buttons->showOffers(offers);
    for (const char *name : {"mnuFirst", "mnuPrevious", "mnuNext", "mnuLast"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(offers.navigationMenu);
    for (const char *name : {"mnuCut", "mnuPaste"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(offers.editingCommands);
    m_view->offerCommands(offers.editingCommands, offers.entryDialogs);
    m_subLists->setEditable(offers.editingCommands);
}

void MainApp::showMode()
{
    const bool administrator = m_state.mode() == RecordWindowState::Mode::Administrator;
    m_buttons->setAdministrator(administrator);
    for (const char *name : {"mnuOpenFol", "mnuOpenZyu", "mnuOpenMei", "mnu_reAppID", "mnu_filerink", "mnuAlldelete"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(administrator);
    setWindowTitle(administrator ? QStringLiteral("Harvelon 【管理者モード】") : QStringLiteral("Harvelon 【閲覧者モード】"));
}

void MainApp::showApplication(qint64 identity)
{
    // An application outside the selection leaves the window as it is.
    const RowSet *rows = m_selection->rows();
    const int row = rows ? rows->rowOfIdentity(identity) : -1;
    if (row >= 0)
        m_records.moveTo(row);
}

bool MainApp::showDocket(const QString &docket)
{
    // The first application of the docket, as the deadline list names it.
    const RowSet *rows = m_selection->rows();
    const int row = rows ? rows->earliestRowWith(QStringLiteral("整理番号"), docket) : -1;
    if (row >= 0)
        m_records.moveTo(row);
    return row >= 0;
}

void MainApp::showCheckedDocket(const QString &docket)
{
    if (!showDocket(docket))
        UiServices::messages().warn(
            QStringLiteral("整理番号「%1」の出願は現在の対象にありません。「対象を全出願に戻す」のあとでもう一度選んでください。").arg(docket),
            QStringLiteral("期限の点検"));
}

void MainApp::changeMode()
{
    if (!m_records.changeMode(Connection::writeRefusal()))
        return;
    showMode();
    showState();
}

void MainApp::maintain(MaintenanceCommands::Command command)
{
    if (!m_records.leave())
        return;
    const MaintenanceCommands::Outcome outcome = MaintenanceCommands(*m_selection).run(command);
    m_state.deleted(outcome.deleted);
    Data_refresh();
    showState();
    if (outcome.addFollows)
        m_records.add();
}

// ---- drops

void MainApp::dropDate(QWidget *box, const QString &text)
{
    if (isLocked()) {
        UiServices::messages().warn(QStringLiteral("編集はロックされています！"), QStringLiteral("編集エラー"));
        return;
    }
    m_binder->setText(box, text);
}

void MainApp::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void MainApp::dragMoveEvent(QDragMoveEvent *event)
{
    // Files are imported wherever they are dropped; other data only off the boxes, which take
    // no dropped text.
    if (event->mimeData()->hasUrls() || !NamedControls::boxAt(this, event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainApp::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    m_imports->drop(paths, !paths.isEmpty());
}

// ---- import target

bool MainApp::narrowingInEffect() const
{
    return m_selection->history().level() > 0 || m_selection->deadlineListActive();
}

bool MainApp::viewerMode() const
{
    return m_state.mode() == RecordWindowState::Mode::Viewer;
}

bool MainApp::addingRecord() const
{
    return m_state.isAdding();
}

void MainApp::startAdding()
{
    m_records.add();
}

LawKind MainApp::currentLawKind() const
{
    return m_lawKind;
}

void MainApp::setColumnText(const QString &column, const QString &text)
{
    if (QWidget *box = m_binder->box(column))
        m_binder->setText(box, text);
}

void MainApp::applyLawKind(LawKind lawKind)
{
    setLawKind(lawKind);
}

void MainApp::offerExaminationDeadline()
{
    m_view->offerExaminationDeadline();
}
