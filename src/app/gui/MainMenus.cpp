#include "app/gui/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

struct Entry
{
    const char *name; // nullptr: a separator
    const char *caption;
    QKeySequence shortcut;
};

struct Menu
{
    const char *caption;
    QList<Entry> entries;
};

const QList<Menu> &menus()
{
    static const QList<Menu> all = {
        {"ファイル(&F)",
         {{"mnuCreatedata", "新規データベースの作成", Qt::Key_F1},
          {"mnudataReplica", "現在のデータベースのバックアップ", Qt::Key_F2},
          {"mnuFailData", "連結データベース変更", Qt::Key_F3},
          {nullptr, nullptr, {}},
          {"mnuOpenFol", "フォルダから同時取り込み(&O) ...", Qt::CTRL | Qt::Key_O},
          {"mnuOpenZyu", "受領書の取り込み...", Qt::CTRL | Qt::Key_J},
          {"mnuOpenMei", "明細書の取り込み...", Qt::CTRL | Qt::Key_M},
          {nullptr, nullptr, {}},
          {"mnuPrint", "このページを直接印刷(&P)", Qt::Key_F7},
          {"mnuPreview", "明細書をプレビュー(&R)", Qt::Key_F8},
          {nullptr, nullptr, {}},
          {"mnuEnd", "終了(&X)", {}}}},
        {"編集(&E)",
         {{"mnuPrevious", "レコードを１つ前に移動(&B)", {}},
          {"mnuNext", "レコードを１つ次に移動(&F)", {}},
          {"mnuFirst", "先頭レコードに移動(&T)", {}},
          {"mnuLast", "最終レコードに移動(&L)", {}},
          {nullptr, nullptr, {}},
          {"mnuUndo", "元に戻す", Qt::CTRL | Qt::Key_Z},
          {"mnuCut", "切り取り(&T)", Qt::CTRL | Qt::Key_X},
          {"mnuCopy", "コピー(&C)", Qt::CTRL | Qt::Key_C},
          {"mnuPaste", "貼り付け(&P)", Qt::CTRL | Qt::Key_P}}},
        {"データ処理(&D)",
         {{"mnuExt", "項目による検索・抽出(&E)", Qt::SHIFT | Qt::Key_F1},
          {"mnuSort", "項目による並び替え(&S)", Qt::SHIFT | Qt::Key_F2},
          {"mnuDatafind_htm", "明細書内の任意文字列検索(&H)", Qt::SHIFT | Qt::Key_F3},
          {nullptr, nullptr, {}},
          {"mnuRecord1breset", "検索・抽出条件を１段階戻す(&R)", Qt::CTRL | Qt::Key_Insert},
          {"mnuRecord1freset", "検索・抽出条件を１段階進ませる(&F)", Qt::SHIFT | Qt::Key_Insert},
          {"mnuRecordAllreset", "対象を全出願に戻す(&A)", Qt::SHIFT | Qt::Key_Delete}}},
        {"期限管理(&L)",
         {{"mnukigenAll", "全期限一覧を開く(&A)", {}},
          {"mnuReport", "審査請求期限／年金納付期限の詳細レポートの作成(&R)", Qt::CTRL | Qt::Key_R},
          {"mnuRepo2", "現在絞り込み中の期限の簡易レポートの一括作成（&S)", Qt::CTRL | Qt::Key_S},
          {nullptr, nullptr, {}},
          {"mnuCheck", "期限の点検(&C)", {}}}},
        {"オプション(&O)",
         {{"mnu_modechange", "モード変更", Qt::Key_F12},
          {"mnu_reAppID", "出願IDの修正", {}},
          {"mnu_filerink", "ファイルリンク先の変更", {}},
          {nullptr, nullptr, {}},
          {"mnuAlldelete", "全削除", {}}}},
        {"その他(&Z)",
         {{"mnuallpre", "出願一覧を表示(&A)", Qt::SHIFT | Qt::Key_F4},
          {"mnukokyakuinfo", "顧客情報を開く(&C)", Qt::SHIFT | Qt::Key_F5},
          {"mnugetVersion", "バージョン情報(&A)...", {}},
          {"mnuHelp", "Harvelonヘルプ(&H)", {}}}},
    };
    return all;
}

struct Button
{
    const char *key; // nullptr: a separator
    const char *tip;
    const char *command;
    QStyle::StandardPixmap icon;
};

const Button kButtons[] = {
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

} // namespace

QHash<QString, QAction *> MainMenus::build(QMainWindow &window)
{
    QHash<QString, QAction *> actions;
    for (const Menu &menu : menus()) {
        QMenu *bar = window.menuBar()->addMenu(QString::fromUtf8(menu.caption));
        for (const Entry &entry : menu.entries) {
            if (!entry.name) {
                bar->addSeparator();
                continue;
            }
            QAction *action = bar->addAction(QString::fromUtf8(entry.caption));
            action->setObjectName(QString::fromLatin1(entry.name));
            action->setShortcut(entry.shortcut);
            actions.insert(action->objectName(), action);
        }
    }
    buildToolbar(window, actions);
    return actions;
}

void MainMenus::buildToolbar(QMainWindow &window, const QHash<QString, QAction *> &actions)
{
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(20, 20));
    for (const Button &b : kButtons) {
        if (!b.key) {
            toolbar->addSeparator();
            continue;
        }
        QAction *command = actions.value(QString::fromLatin1(b.command));
        QAction *button = toolbar->addAction(window.style()->standardIcon(b.icon), QString::fromUtf8(b.tip));
        button->setObjectName(QString::fromLatin1(b.key));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setEnabled(command->isEnabled());
        QObject::connect(button, &QAction::triggered, command, &QAction::trigger);
        QObject::connect(command, &QAction::changed, button, [button, command] { button->setEnabled(command->isEnabled()); });
    }
}
