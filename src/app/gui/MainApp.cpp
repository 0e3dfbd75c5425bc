#include "app/gui/MainApp.h"

#include "app/DatabaseFileName.h"
#include "app/DatabaseFiles.h"
#include "app/DatabaseStartup.h"
#include "app/SysIni.h"
#include "app/gui/HelpWindow.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmSplash.h"
#include "common/Clock.h"
#include "entry/gui/DateInput.h"
#include "importing/gui/ImportCommands.h"
#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTableModel.h"
#include "records/Selection.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordView.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableView>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
int g_splashMilliseconds = 1000;
} // namespace

void MainApp::setSplashMilliseconds(int milliseconds)
{
    g_splashMilliseconds = milliseconds;
}

MainApp::MainApp(AppFolder folder, QWidget *parent)
    : QMainWindow(parent)
    , m_folder(std::move(folder))
    , m_selection(std::make_unique<Selection>(Connection::name))
    , m_imports(std::make_unique<ImportCommands>(*this))
{
    setObjectName(QStringLiteral("MainApp"));
    setWindowTitle(Messages::applicationTitle());
    setAcceptDrops(true);

    m_binder = new RecordBinder(this);
    m_intermediateModel = new RowSetTableModel(this);
    m_annuityModel = new RowSetTableModel(this);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(buildConnectionFrame());
    m_view = new RecordView;
    layout->addWidget(m_view, 1);

    layout->addWidget(buildButtonRow());
    setCentralWidget(central);

    buildMenus();
    buildToolbar();
    m_binder->setBoxes(m_view->boxes());
    m_view->intermediateGrid()->setModel(m_intermediateModel);
    m_view->annuityGrid()->setModel(m_annuityModel);
    m_view->intermediateGrid()->installEventFilter(this);
    m_view->annuityGrid()->installEventFilter(this);
    for (const QString &column : RecordView::dateDropColumns()) {
        QWidget *box = m_view->box(column);
        box->setAcceptDrops(true);
        box->installEventFilter(this);
    }

    connect(m_selection.get(), &Selection::replaced, this, &MainApp::afterSelectionReplaced);
    connect(static_cast<QLineEdit *>(m_view->box(QStringLiteral("四法"))), &QLineEdit::textChanged, this, &MainApp::applyLawFromBox);
    connect(static_cast<QLineEdit *>(m_view->box(QStringLiteral("分類"))), &QLineEdit::textChanged, m_view, &RecordView::applyForm);
    connect(static_cast<QLineEdit *>(m_view->box(QStringLiteral("出願日"))), &QLineEdit::textChanged,
            m_view->filingDateLabel(), &QLabel::setText);
    connect(m_view->deadlineButton(), &QPushButton::clicked, this, &MainApp::computeExaminationDeadline);
    connect(m_view->addIntermediateButton(), &QPushButton::clicked, this, &MainApp::addIntermediateEntry);
    connect(m_view->addAnnuityButton(), &QPushButton::clicked, this, &MainApp::addAnnuityPayment);
    connect(m_view->calendarButton(), &QPushButton::clicked, this, [this] { DateInput::open(this); });

    // The window keeps one size; it has no maximise button.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(twips(8775), twips(10755));
}

MainApp::~MainApp()
{
    // The models must let go of the row sets before they are destroyed.
    m_intermediateModel->setRowSet(nullptr);
    m_annuityModel->setRowSet(nullptr);
    m_binder->bind(nullptr);
}

QAction *MainApp::addAction(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_actions.insert(name, action);
    return action;
}

void MainApp::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    connect(addAction(file, QStringLiteral("mnuCreatedata"), QStringLiteral("新規データベースの作成"), Qt::Key_F1),
            &QAction::triggered, this, &MainApp::createDatabase);
    connect(addAction(file, QStringLiteral("mnudataReplica"), QStringLiteral("現在のデータベースのバックアップ"), Qt::Key_F2),
            &QAction::triggered, this, &MainApp::backupDatabase);
    connect(addAction(file, QStringLiteral("mnuFailData"), QStringLiteral("連結データベース変更"), Qt::Key_F3),
            &QAction::triggered, this, &MainApp::switchDatabase);
    file->addSeparator();
    connect(addAction(file, QStringLiteral("mnuOpenFol"), QStringLiteral("フォルダから同時取り込み(&O) ..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { m_imports->importFolder(); });
    connect(addAction(file, QStringLiteral("mnuOpenZyu"), QStringLiteral("受領書の取り込み..."), QKeySequence(Qt::CTRL | Qt::Key_J)),
            &QAction::triggered, this, [this] { m_imports->importReceipt(); });
    connect(addAction(file, QStringLiteral("mnuOpenMei"), QStringLiteral("明細書の取り込み..."), QKeySequence(Qt::CTRL | Qt::Key_M)),
            &QAction::triggered, this, [this] { m_imports->importSpecification(); });
    file->addSeparator();
    connect(addAction(file, QStringLiteral("mnuPrint"), QStringLiteral("このページを直接印刷(&P)"), Qt::Key_F7),
            &QAction::triggered, this, &MainApp::printPage);
    addAction(file, QStringLiteral("mnuPreview"), QStringLiteral("明細書をプレビュー(&R)"), Qt::Key_F8);
    file->addSeparator();
    connect(addAction(file, QStringLiteral("mnuEnd"), QStringLiteral("終了(&X)")), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = bar->addMenu(QStringLiteral("編集(&E)"));
    connect(addAction(edit, QStringLiteral("mnuPrevious"), QStringLiteral("レコードを１つ前に移動(&B)")), &QAction::triggered,
            this, [this] { navigate(1); });
    connect(addAction(edit, QStringLiteral("mnuNext"), QStringLiteral("レコードを１つ次に移動(&F)")), &QAction::triggered,
            this, [this] { navigate(2); });
    connect(addAction(edit, QStringLiteral("mnuFirst"), QStringLiteral("先頭レコードに移動(&T)")), &QAction::triggered,
            this, [this] { navigate(0); });
    connect(addAction(edit, QStringLiteral("mnuLast"), QStringLiteral("最終レコードに移動(&L)")), &QAction::triggered,
            this, [this] { navigate(3); });
    edit->addSeparator();
    connect(addAction(edit, QStringLiteral("mnuUndo"), QStringLiteral("元に戻す"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, [this] { clipboardCommand(0); });
    connect(addAction(edit, QStringLiteral("mnuCut"), QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, [this] { clipboardCommand(1); });
    connect(addAction(edit, QStringLiteral("mnuCopy"), QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, [this] { clipboardCommand(2); });
    connect(addAction(edit, QStringLiteral("mnuPaste"), QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, [this] { clipboardCommand(3); });

    QMenu *data = bar->addMenu(QStringLiteral("データ処理(&D)"));
    addAction(data, QStringLiteral("mnuExt"), QStringLiteral("項目による検索・抽出(&E)"), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    addAction(data, QStringLiteral("mnuSort"), QStringLiteral("項目による並び替え(&S)"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    addAction(data, QStringLiteral("mnuDatafind_htm"), QStringLiteral("明細書内の任意文字列検索(&H)"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    data->addSeparator();
    connect(addAction(data, QStringLiteral("mnuRecord1breset"), QStringLiteral("検索・抽出条件を１段階戻す(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
            &QAction::triggered, this, &MainApp::Record1breset);
    connect(addAction(data, QStringLiteral("mnuRecord1freset"), QStringLiteral("検索・抽出条件を１段階進ませる(&F)"), QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
            &QAction::triggered, this, &MainApp::Record1freset);
    connect(addAction(data, QStringLiteral("mnuRecordAllreset"), QStringLiteral("対象を全出願に戻す(&A)"), QKeySequence(Qt::SHIFT | Qt::Key_Delete)),
            &QAction::triggered, this, &MainApp::RecordAllreset);

    QMenu *deadlines = bar->addMenu(QStringLiteral("期限管理(&L)"));
    addAction(deadlines, QStringLiteral("mnukigenAll"), QStringLiteral("全期限一覧を開く(&A)"));
    addAction(deadlines, QStringLiteral("mnuReport"), QStringLiteral("審査請求期限／年金納付期限の詳細レポートの作成(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(deadlines, QStringLiteral("mnuRepo2"), QStringLiteral("現在絞り込み中の期限の簡易レポートの一括作成（&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));

    QMenu *options = bar->addMenu(QStringLiteral("オプション(&O)"));
    connect(addAction(options, QStringLiteral("mnu_modechange"), QStringLiteral("モード変更"), Qt::Key_F12),
            &QAction::triggered, this, &MainApp::changeMode);
    addAction(options, QStringLiteral("mnu_reAppID"), QStringLiteral("出願IDの修正"));
    addAction(options, QStringLiteral("mnu_filerink"), QStringLiteral("ファイルリンク先の変更"));
    options->addSeparator();
    addAction(options, QStringLiteral("mnuAlldelete"), QStringLiteral("全削除"));

    QMenu *other = bar->addMenu(QStringLiteral("その他(&Z)"));
    addAction(other, QStringLiteral("mnuallpre"), QStringLiteral("出願一覧を表示(&A)"), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    addAction(other, QStringLiteral("mnukokyakuinfo"), QStringLiteral("顧客情報を開く(&C)"), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    connect(addAction(other, QStringLiteral("mnugetVersion"), QStringLiteral("バージョン情報(&A)...")), &QAction::triggered,
            this, &MainApp::showAbout);
    connect(addAction(other, QStringLiteral("mnuHelp"), QStringLiteral("Harvelonヘルプ(&H)")), &QAction::triggered,
            this, &MainApp::showHelp);

    // Commands that later parts of the program bring stay visible but unavailable until then.
    for (const char *name : {"mnuPreview", "mnuExt", "mnuSort",
                             "mnuDatafind_htm", "mnukigenAll", "mnuReport", "mnuRepo2", "mnu_reAppID", "mnu_filerink",
                             "mnuAlldelete", "mnuallpre", "mnukokyakuinfo"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(false);
}

void MainApp::buildToolbar()
{
    struct Button
    {
        const char *key;
        const char *tip;
        const char *command; // menu entry it starts
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        {"OpenF", "フォルダから取り込み", "mnuOpenFol", QStyle::SP_DirOpenIcon},
        {"openj", "受領書から取り込み", "mnuOpenZyu", QStyle::SP_FileDialogDetailedView},
        {"openm", "明細書から取り込み", "mnuOpenMei", QStyle::SP_FileIcon},
        {"datac", "連結データベース変更", "mnuFailData", QStyle::SP_DriveHDIcon},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"ef", "項目による検索・抽出", "mnuExt", QStyle::SP_FileDialogContentsView},
        {"mf", "明細書内の任意文字列検索", "mnuDatafind_htm", QStyle::SP_FileDialogInfoView},
        {"allR", "対象を全出願にする", "mnuRecordAllreset", QStyle::SP_BrowserReload},
        {"bR", "検索・抽出条件を１段階戻す", "mnuRecord1breset", QStyle::SP_ArrowBack},
        {"fR", "検索・抽出条件を１段階進ませる", "mnuRecord1freset", QStyle::SP_ArrowForward},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"all", "出願一覧を開く", "mnuallpre", QStyle::SP_FileDialogListView},
        {"kigen", "期限一覧を開く（今日から３ヶ月以内）", "mnukigenAll", QStyle::SP_MessageBoxWarning},
        {"repo", "審査請求期限／年金納付期限の詳細レポートを作成する", "mnuReport", QStyle::SP_FileDialogNewFolder},
        {"repo2", "現在絞り込み中の期限の簡易レポートを一括作成する", "mnuRepo2", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"mode", "管理者用／閲覧者用のモード変更", "mnu_modechange", QStyle::SP_DialogApplyButton},
        {"ques", "ヘルプを開く", "mnuHelp", QStyle::SP_DialogHelpButton},
    };
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(20, 20));
    for (const Button &b : buttons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *command = m_actions.value(QString::fromLatin1(b.command));
        QAction *button = m_toolbar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.tip));
        button->setObjectName(QString::fromLatin1(b.key));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setEnabled(command->isEnabled());
        connect(button, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::changed, button, [button, command] { button->setEnabled(command->isEnabled()); });
    }
}

QWidget *MainApp::buildConnectionFrame()
{
    m_connectionFrame = new QGroupBox;
    m_connectionFrame->setObjectName(QStringLiteral("Frame2"));
    auto *layout = new QHBoxLayout(m_connectionFrame);
    layout->setContentsMargins(6, 2, 6, 4);
    m_tempSql = new QTextEdit;
    m_tempSql->setObjectName(QStringLiteral("TempSQL"));
    m_tempSql->setToolTip(QStringLiteral("現在の絞り込み条件"));
    m_tempSql->setReadOnly(true);
    m_tempSql->setFixedHeight(twips(540));
    layout->addWidget(m_tempSql, 1);
    auto makeCount = [layout](const QString &captionName, const QString &caption, const QString &countName) {
        auto *column = new QVBoxLayout;
        auto *label = new QLabel(caption);
        label->setObjectName(captionName);
        label->setAlignment(Qt::AlignCenter);
        auto *count = new QLabel(QStringLiteral("0"));
        count->setObjectName(countName);
        count->setAlignment(Qt::AlignCenter);
        count->setFrameShape(QFrame::StyledPanel);
        count->setMinimumWidth(twips(800));
        column->addWidget(label);
        column->addWidget(count);
        layout->addLayout(column);
        return count;
    };
    m_matchCount = makeCount(QStringLiteral("Label6"), QStringLiteral("該当"), QStringLiteral("Label3"));
    m_totalCount = makeCount(QStringLiteral("Label9"), QStringLiteral("全件数"), QStringLiteral("Label8"));
    return m_connectionFrame;
}

QWidget *MainApp::buildButtonRow()
{
    m_modePanel = new QFrame;
    m_modePanel->setObjectName(QStringLiteral("Shape1"));
    auto *layout = new QHBoxLayout(m_modePanel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    struct ButtonFace
    {
        const char *name;
        const char *caption;
        const char *tip;
    };
    const ButtonFace faces[] = {
        {"cmdFirst", "<<", "先頭のレコードに移動します。"},
        {"cmdPrevious", "<", "レコードを１つ戻ります。"},
        {"cmdNext", ">", "レコードを１つ進めます。"},
        {"cmdLast", ">>", "最終レコードに移動します。"},
        {"cmdPre", "プレビュー(&P)", "明細書を表示します。"},
        {"cmdAdd", "追加(&A)", "出願データを新規に登録します。"},
        {"cmdDelete", "削除(&D)", "現在表示中のデータを削除します。"},
        {"cmdUpdate", "登録(&U)", "編集内容を登録します。"},
        {"cmdCancel", "取消(&C)", "編集内容を破棄します。"},
        {"Command7", "編集切替", "編集可能と編集不可とを切り替えます。"},
    };
    for (const ButtonFace &s : faces) {
        auto *button = new QPushButton(QString::fromUtf8(s.caption));
        button->setObjectName(QString::fromLatin1(s.name));
        button->setToolTip(QString::fromUtf8(s.tip));
        button->setAutoDefault(false);
        const QString name = button->objectName();
        if (name.startsWith(QStringLiteral("cmdF")) || name == QStringLiteral("cmdPrevious") || name == QStringLiteral("cmdNext")
            || name == QStringLiteral("cmdLast")) {
            button->setFixedWidth(twips(360));
        } else {
            // The style's usual minimum button width would push the last captions out of the
            // fixed-size window; the caption itself decides the least width.
            QString caption = button->text();
            caption.remove(u'&');
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 12);
        }
        m_buttons.insert(name, button);
        layout->addWidget(button);
        if (name == QStringLiteral("cmdPre")) {
            m_viewerNote = new QLabel(QStringLiteral("データベース参照専用のモードです。"));
            m_viewerNote->setObjectName(QStringLiteral("Label30"));
            m_viewerNote->hide();
            layout->addWidget(m_viewerNote, 1);
        }
    }
    m_buttons.value(QStringLiteral("cmdPre"))->setEnabled(false);
    // The edit state shows at the corner of the tabs, where the eye rests while editing.
    m_editState = new QLabel;
    m_editState->setObjectName(QStringLiteral("Label10"));
    m_editState->setContentsMargins(0, 0, 6, 0);
    m_view->tabs()->setCornerWidget(m_editState, Qt::TopRightCorner);

    connect(m_buttons.value(QStringLiteral("cmdFirst")), &QPushButton::clicked, this, [this] { navigate(0); });
    connect(m_buttons.value(QStringLiteral("cmdPrevious")), &QPushButton::clicked, this, [this] { navigate(1); });
    connect(m_buttons.value(QStringLiteral("cmdNext")), &QPushButton::clicked, this, [this] { navigate(2); });
    connect(m_buttons.value(QStringLiteral("cmdLast")), &QPushButton::clicked, this, [this] { navigate(3); });
    connect(m_buttons.value(QStringLiteral("cmdAdd")), &QPushButton::clicked, this, &MainApp::addRecord);
    connect(m_buttons.value(QStringLiteral("cmdDelete")), &QPushButton::clicked, this, &MainApp::deleteRecord);
    connect(m_buttons.value(QStringLiteral("cmdUpdate")), &QPushButton::clicked, this, &MainApp::storeRecord);
    connect(m_buttons.value(QStringLiteral("cmdCancel")), &QPushButton::clicked, this, &MainApp::cancelRecord);
    connect(m_buttons.value(QStringLiteral("Command7")), &QPushButton::clicked, this, &MainApp::editSwitch);
    return m_modePanel;
}

void MainApp::showSplash()
{
    frmSplash splash;
    splash.show();
    splash.repaint();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() <= g_splashMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

bool MainApp::startUp()
{
    const DatabaseStartup::Outcome outcome =
        DatabaseStartup::run(m_folder, [this] { return DatabaseFiles(m_folder).createNew(); });
    if (!outcome.connected)
        return false;
    m_databasePath = outcome.databasePath;
    m_modeFlag = outcome.modeFlag;

    showSplash();
    m_editLock = 0;
    m_adding = false;
    RecordAllreset();
    m_selection->setTotalCount(m_selection->matchCount());
    showCounts();
    setConnectedCaption();
    editSwitch();
    // Entering the stored mode: the mode command toggles the flag back.
    m_modeFlag = m_modeFlag == 1 ? 0 : 1;
    changeMode();
    return true;
}

void MainApp::setConnectedCaption()
{
    const auto name = DatabaseFileName::of(m_databasePath);
    if (!name) {
        UiServices::messages().plain(QStringLiteral("パス名が無効です。"));
        return;
    }
    m_connectionFrame->setTitle(DatabaseFileName::caption(*name));
}

void MainApp::adoptDatabase(const QString &path)
{
    RecordAllreset();
    m_selection->setTotalCount(m_selection->matchCount());
    showCounts();
    m_databasePath = path;
    setConnectedCaption();
}

void MainApp::createDatabase()
{
    const QString path = DatabaseFiles(m_folder).createNew();
    if (path.isEmpty())
        return;
    adoptDatabase(path);
    m_adding = true;
    editSwitch();
}

void MainApp::backupDatabase()
{
    DatabaseFiles(m_folder).backup(m_databasePath, UiServices::clock().today());
}

void MainApp::switchDatabase()
{
    QString path;
    switch (DatabaseFiles(m_folder).switchTo(m_databasePath, &path)) {
    case DatabaseFiles::SwitchOutcome::Cancelled:
        return;
    case DatabaseFiles::SwitchOutcome::Switched: {
        adoptDatabase(path);
        UiServices::messages().inform(
            QStringLiteral("データベース") + DatabaseFileName::of(path).value_or(path) + QStringLiteral("への接続が完了しました。"),
            QStringLiteral("連結データベース変更完了！"));
        return;
    }
    case DatabaseFiles::SwitchOutcome::Refused: {
        const int total = m_selection->totalCount();
        RecordAllreset();
        m_selection->setTotalCount(total);
        m_matchCount->setText(QString::number(m_selection->matchCount()));
        m_totalCount->setText(QString::number(m_selection->matchCount()));
        return;
    }
    }
}

void MainApp::showHelp()
{
    const QString path = m_folder.helpFile();
    if (!QFileInfo::exists(path)) {
        UiServices::messages().warn(QStringLiteral("ヘルプファイル「%1」が見つかりません。").arg(path));
        return;
    }
    auto *help = findChild<HelpWindow *>();
    if (!help)
        help = new HelpWindow(path, this);
    help->show();
    help->raise();
    help->activateWindow();
}

void MainApp::showAbout()
{
    frmAbout about(this);
    about.exec();
}

void MainApp::writeSettings()
{
    QString error;
    if (!SysIni::write(m_folder.settingsFile(), m_databasePath, m_modeFlag, &error))
        UiServices::messages().warn(QStringLiteral("設定ファイル「%1」を書き込めませんでした。\n%2").arg(m_folder.settingsFile(), error));
}

void MainApp::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void MainApp::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    m_imports->drop(paths, event->mimeData()->hasUrls() && !paths.isEmpty());
}

void MainApp::closeEvent(QCloseEvent *event)
{
    // Reports print with their own page orientation and never change the default printer's,
    // so there is nothing to set back here.
    writeSettings();
    for (QWidget *window : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->isWindow())
            window->close();
    }
    event->accept();
}
