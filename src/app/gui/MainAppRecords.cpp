// The record commands of the main window: selection and filter history, the derived displays,
// navigation, editing, modes and the two sub-lists.
#include "app/gui/MainApp.h"

#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTableModel.h"
#include "data/RowSetTransaction.h"
#include "data/Schema.h"
#include "entry/AnnuityContext.h"
#include "entry/gui/frmAction.h"
#include "entry/gui/frmNenkin.h"
#include "records/ExaminationDeadline.h"
#include "records/LawLayout.h"
#include "records/NextDeadlines.h"
#include "records/Selection.h"
#include "records/StatusLine.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

namespace {

const QString kTitle = Messages::applicationTitle();

QString boxText(RecordBinder &binder, const QString &column)
{
    QWidget *box = binder.box(column);
    return box ? RecordBinder::textOf(box) : QString();
}

struct GridColumn
{
    int widthTwips;
    bool centred;
};

void layOutGrid(QTableView *grid, const QList<GridColumn> &columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].widthTwips == 0)
            grid->setColumnHidden(i, true);
        else
            grid->setColumnWidth(i, (columns[i].widthTwips + 7) / 15);
    }
    grid->horizontalHeader()->setStretchLastSection(false);
}

} // namespace

// ---- selection and filter history

void MainApp::RecordAllreset()
{
    QString error;
    if (!m_selection->resetAll(&error))
        reportSelectionError(error);
}

void MainApp::Record1breset()
{
    QString error;
    if (!m_selection->stepBack(&error))
        reportSelectionError(error);
}

void MainApp::Record1freset()
{
    QString error;
    if (!m_selection->stepForward(&error))
        reportSelectionError(error);
}

void MainApp::reportSelectionError(const QString &error)
{
    UiServices::messages().warn(QStringLiteral("抽出条件のデータを開けませんでした。現在の表示はそのままです。\n%1").arg(error));
}

void MainApp::afterSelectionReplaced()
{
    setTempSql(m_selection->history().condition());
    showCounts();
    recordset_setting();
    setRecordButtonsForBrowsing(isLocked() && !m_adding);
    Data_refresh();
}

void MainApp::setTempSql(const QString &text)
{
    m_tempSql->setPlainText(text.isEmpty() ? QStringLiteral("すべて") : text);
}

void MainApp::showCounts()
{
    m_matchCount->setText(QString::number(m_selection->matchCount()));
    m_totalCount->setText(QString::number(m_selection->totalCount()));
}

void MainApp::recordset_setting()
{
    m_binder->bind(m_selection->rows());
    m_view->filingDateLabel()->setText(boxText(*m_binder, QStringLiteral("出願日")));
    applyLawFromBox();
    m_view->applyForm(boxText(*m_binder, QStringLiteral("分類")));
}

// ---- derived displays and sub-lists

void MainApp::Data_refresh()
{
    StatusLine::Fields fields;
    fields.applicationNumber = boxText(*m_binder, QStringLiteral("出願番号"));
    fields.publicationDate = boxText(*m_binder, QStringLiteral("公開日"));
    fields.examinationDate = boxText(*m_binder, QStringLiteral("審査請求日"));
    fields.registrationDate = boxText(*m_binder, QStringLiteral("登録日"));
    fields.finalDisposition = boxText(*m_binder, QStringLiteral("最終処分内容"));
    const StatusLine::Result status = StatusLine::of(fields);
    m_view->showStatus(status.text, status.mark);
    Ext_chukan();
    Ext_nenkin();
    showCounts();
}

void MainApp::applyLawFromBox()
{
    m_lawKind = Schema::lawKind(boxText(*m_binder, QStringLiteral("四法")));
    m_view->applyLaw(LawLayout::forKind(m_lawKind));
}

void MainApp::openSubList(std::unique_ptr<RowSet> &rows, RowSetTableModel *model, QTableView *grid,
                          const QString &statement, const QString &table)
{
    RowSet::Source source;
    source.statement = statement;
    source.table = table;
    source.parameters = {boxText(*m_binder, QStringLiteral("整理番号"))};
    QString error;
    std::unique_ptr<RowSet> opened = RowSet::open(Connection::name, source, &error);
    if (!opened) {
        UiServices::messages().warn(QStringLiteral("「%1」を読み込めませんでした。\n%2").arg(table, error));
        return;
    }
    opened->setBatch(true);
    model->setRowSet(opened.get());
    rows = std::move(opened);
    model->setEditable(!isLocked());
    grid->setEditTriggers(isLocked() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

void MainApp::Ext_chukan()
{
    m_view->nextDeadline()->clear();
    m_view->nextContent()->clear();
    openSubList(m_intermediate, m_intermediateModel, m_view->intermediateGrid(), NextDeadlines::intermediateStatement(),
                Schema::intermediate);
    if (!m_intermediate)
        return;
    const NextDeadlines::Intermediate next = NextDeadlines::ofIntermediate(*m_intermediate);
    m_view->nextDeadline()->setText(next.deadline);
    m_view->nextContent()->setText(next.content);
    layOutGrid(m_view->intermediateGrid(), {{1900, false}, {1200, true}, {1200, true}, {1950, false}, {1200, true}, {0, false}});
    if (m_intermediate->hasCurrent())
        m_view->intermediateGrid()->selectRow(m_intermediate->position());
}

void MainApp::Ext_nenkin()
{
    m_view->nextDue()->clear();
    openSubList(m_annuities, m_annuityModel, m_view->annuityGrid(), NextDeadlines::annuityStatement(), Schema::annuities);
    if (!m_annuities) {
        m_currentAnnuityKey = 0;
        return;
    }
    const NextDeadlines::Annuity next = NextDeadlines::ofAnnuities(*m_annuities);
    m_view->nextDue()->setText(next.dueDate);
    m_currentAnnuityKey = next.currentRowKey;
    layOutGrid(m_view->annuityGrid(), {{800, true}, {1000, true}, {1400, true}, {1800, true}, {2050, true}, {0, false}});
    if (m_annuities->hasCurrent())
        m_view->annuityGrid()->selectRow(m_annuities->position());
}

void MainApp::computeExaminationDeadline()
{
    const QString filing = boxText(*m_binder, QStringLiteral("出願日"));
    m_view->filingDateLabel()->setText(filing);
    const auto date = JapaneseDate::parse(filing);
    if (!date) {
        UiServices::messages().warn(filing.isEmpty() ? QStringLiteral("出願日が入力されていないため計算できません。")
                                                     : QStringLiteral("出願日「%1」は日付ではないため計算できません。").arg(filing));
        return;
    }
    m_binder->setText(m_binder->box(QStringLiteral("審査請求期限日")), JapaneseDate::written(ExaminationDeadline::from(*date)));
}

bool MainApp::requireDocketNumber()
{
    if (!boxText(*m_binder, QStringLiteral("整理番号")).isEmpty())
        return true;
    UiServices::messages().warn(QStringLiteral("中間処理内容は整理番号により、出願内容と関連付けられます。"),
                                QStringLiteral("この出願の整理番号を入力してください"));
    return false;
}

void MainApp::addIntermediateEntry()
{
    if (!requireDocketNumber())
        return;
    frmAction dialog(boxText(*m_binder, QStringLiteral("整理番号")), this);
    connect(&dialog, &frmAction::stored, this, &MainApp::Ext_chukan);
    dialog.exec();
}

void MainApp::addAnnuityPayment()
{
    if (!requireDocketNumber())
        return;
    AnnuityContext application;
    application.docket = boxText(*m_binder, QStringLiteral("整理番号"));
    application.lawText = boxText(*m_binder, QStringLiteral("四法"));
    application.claims = boxText(*m_binder, QStringLiteral("請求項数"));
    application.currentRowKey = qint32(m_currentAnnuityKey);
    application.nextDueText = m_view->nextDue()->text();
    frmNenkin dialog(application, this);
    connect(&dialog, &frmNenkin::stored, this, &MainApp::Ext_nenkin);
    dialog.exec();
}

// ---- navigation, editing and modes

void MainApp::setRecordButtonsForBrowsing(bool browsing)
{
    const bool hasRows = m_selection->matchCount() > 0;
    for (const char *name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdDelete"})
        m_buttons.value(QString::fromLatin1(name))->setEnabled(browsing && hasRows);
}

void MainApp::navigate(int how)
{
    RowSet *rows = m_selection->rows();
    if (!rows || rows->count() == 0)
        return;
    QString error;
    bool moved = true;
    switch (how) {
    case 0:
        moved = rows->moveFirst(&error);
        break;
    case 1:
        moved = rows->movePrevious(&error) && (rows->hasCurrent() || rows->moveFirst(&error));
        break;
    case 2:
        moved = rows->moveNext(&error) && (rows->hasCurrent() || rows->moveLast(&error));
        break;
    default:
        moved = rows->moveLast(&error);
        break;
    }
    if (!moved)
        UiServices::messages().warn(QStringLiteral("表示中の出願を登録できないため移動できません。\n%1").arg(error));
    Data_refresh();
}

void MainApp::editSwitch()
{
    const bool toEditing = m_editLock != 0;
    m_binder->setLocked(!toEditing);
    m_editLock = toEditing ? 0 : 1;
    QPalette p = m_editState->palette();
    p.setColor(QPalette::WindowText, toEditing ? QColor(0, 0, 255) : QColor(255, 0, 0));
    m_editState->setPalette(p);
    m_editState->setText(toEditing ? QStringLiteral("現在編集中…") : QStringLiteral("現在編集不可"));
    m_buttons.value(QStringLiteral("cmdAdd"))->setEnabled(!toEditing);
    m_buttons.value(QStringLiteral("cmdPre"))->setEnabled(false); // the preview arrives with the viewer
    setRecordButtonsForBrowsing(!toEditing);
    m_buttons.value(QStringLiteral("cmdUpdate"))->setEnabled(toEditing);
    m_buttons.value(QStringLiteral("cmdCancel"))->setEnabled(toEditing);
    m_view->deadlineButton()->setEnabled(toEditing);
    m_actions.value(QStringLiteral("mnuCut"))->setEnabled(toEditing);
    m_actions.value(QStringLiteral("mnuPaste"))->setEnabled(toEditing);
    for (RowSetTableModel *model : {m_intermediateModel, m_annuityModel})
        model->setEditable(toEditing);
    for (QTableView *grid : {m_view->intermediateGrid(), m_view->annuityGrid()})
        grid->setEditTriggers(toEditing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
}

void MainApp::changeMode()
{
    const bool toAdministrator = m_modeFlag != 0;
    for (const char *name : {"cmdAdd", "cmdDelete", "cmdUpdate", "cmdCancel", "Command7"})
        m_buttons.value(QString::fromLatin1(name))->setVisible(toAdministrator);
    m_viewerNote->setVisible(!toAdministrator);
    m_view->addIntermediateButton()->setEnabled(toAdministrator);
    m_view->addAnnuityButton()->setEnabled(toAdministrator);
    for (const char *name : {"mnuOpenFol", "mnuOpenZyu", "mnuOpenMei"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(toAdministrator);
    QColor border;
    QColor fill;
    if (toAdministrator) {
        m_modeFlag = 0;
        setWindowTitle(QStringLiteral("Harvelon 【管理者モード】"));
        border = QColor(0, 0, 128);
        fill = QColor(192, 192, 255);
    } else {
        m_modeFlag = 1;
        m_editLock = 0;
        editSwitch();
        setWindowTitle(QStringLiteral("Harvelon 【閲覧者モード】"));
        border = QColor(0, 128, 0);
        fill = QColor(192, 255, 192);
    }
    m_modePanel->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid %1; border-radius: 10px; background: %2; }")
                                   .arg(border.name(), fill.name()));
}

void MainApp::addRecord()
{
    if (m_selection->history().level() > 0) {
        UiServices::messages().plain(QStringLiteral("絞りこみ検索中は追加できません！全対象に変更してから実行して下さい。"),
                                     QStringLiteral("新規追加エラー"));
        return;
    }
    RowSet *rows = m_selection->rows();
    if (!rows)
        return;
    int number = 1;
    if (rows->count() > 0) {
        rows->sort(QStringLiteral("出願ID"));
        QString error;
        if (!rows->moveLast(&error)) {
            UiServices::messages().warn(QStringLiteral("表示中の出願を登録できないため追加できません。\n%1").arg(error));
            return;
        }
        number = rows->value(QStringLiteral("出願ID")).toInt() + 1;
    }
    if (number > Schema::maxApplications || m_selection->totalCount() >= Schema::maxApplications) {
        UiServices::messages().warn(QStringLiteral("出願IDが上限の%1に達しているため、これ以上追加できません。").arg(Schema::maxApplications),
                                    QStringLiteral("新規追加エラー"));
        return;
    }
    rows->addNew();
    m_adding = true;
    m_binder->setText(m_binder->box(QStringLiteral("出願ID")), QString::number(number));
    m_view->statusLine()->clear();
    Data_refresh();
    m_buttons.value(QStringLiteral("Command7"))->setEnabled(false);
    m_editLock = 1;
    editSwitch();
    m_selection->setTotalCount(m_selection->totalCount() + 1);
    showCounts();
}

void MainApp::storeRecord()
{
    for (QWidget *box : m_binder->boxes()) {
        const QString text = RecordBinder::textOf(box);
        if (!box->objectName().endsWith(u'日') || text.isEmpty() || JapaneseDate::isDate(text))
            continue;
        UiServices::messages().warn(QStringLiteral("日付形式入力が間違っています。"));
        m_binder->setText(box, QString());
        return;
    }
    RowSet *rows = m_selection->rows();
    QString error;
    if (!RowSetTransaction::storeTogether({rows, m_intermediate.get(), m_annuities.get()}, Connection::name, &error)) {
        UiServices::messages().warn(QStringLiteral("データベースに登録できませんでした。入力内容はそのまま残っています。\n%1").arg(error));
        return;
    }
    m_buttons.value(QStringLiteral("Command7"))->setEnabled(true);
    editSwitch();
    if (rows) {
        const RowSet::Bookmark current = rows->bookmark();
        if (m_adding)
            rows->sort(QStringLiteral("出願ID"));
        rows->moveToBookmark(current);
    }
    m_adding = false;
    setRecordButtonsForBrowsing(true);
    Data_refresh();
}

void MainApp::cancelRecord()
{
    RowSet *rows = m_selection->rows();
    const bool droppedNewRow = rows && rows->isAdding();
    if (rows)
        rows->cancelUpdate();
    for (RowSet *sub : {m_intermediate.get(), m_annuities.get()}) {
        if (sub)
            sub->cancelUpdate();
    }
    if (droppedNewRow)
        m_selection->setTotalCount(m_selection->totalCount() - 1);
    m_buttons.value(QStringLiteral("Command7"))->setEnabled(true);
    editSwitch();
    if (!m_adding)
        recordset_setting();
    else
        m_binder->refresh();
    m_adding = false;
    setRecordButtonsForBrowsing(true);
    Data_refresh();
}

void MainApp::deleteRecord()
{
    RowSet *rows = m_selection->rows();
    if (!rows || !rows->hasCurrent())
        return;
    QApplication::beep();
    Messages &messages = UiServices::messages();
    if (!messages.confirm(QStringLiteral("表示中の出願情報を削除します。よろしいですか？"), QStringLiteral("出願情報の削除")))
        return;
    if (!messages.confirm(QStringLiteral("削除した出願情報は元に戻せませんが、本当によろしいですか？"), QStringLiteral("削除の再確認")))
        return;
    QString error;
    if (!rows->remove(&error)) {
        messages.warn(QStringLiteral("削除できませんでした。\n%1").arg(error));
        return;
    }
    m_selection->setTotalCount(m_selection->totalCount() - 1);
    showCounts();
    if (rows->count() == 0) {
        setRecordButtonsForBrowsing(false);
        for (RowSet *sub : {m_intermediate.get(), m_annuities.get()}) {
            if (sub)
                sub->cancelUpdate();
        }
        addRecord();
        return;
    }
    Data_refresh();
}

void MainApp::clipboardCommand(int which)
{
    QWidget *focused = QApplication::focusWidget();
    auto *line = qobject_cast<QLineEdit *>(focused);
    auto *plain = qobject_cast<QPlainTextEdit *>(focused);
    if (!line && !plain)
        return;
    const QString clipboardText = QApplication::clipboard()->text();
    switch (which) {
    case 0:
        line ? line->undo() : plain->undo();
        break;
    case 1:
        if (line ? line->hasSelectedText() : plain->textCursor().hasSelection())
            line ? line->cut() : plain->cut();
        break;
    case 2:
        if (line ? line->hasSelectedText() : plain->textCursor().hasSelection())
            line ? line->copy() : plain->copy();
        break;
    default:
        if (!clipboardText.isEmpty())
            line ? line->insert(clipboardText) : plain->insertPlainText(clipboardText);
        break;
    }
}

void MainApp::printPage()
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        UiServices::messages().warn(QStringLiteral("プリンタが設定されていないため印刷できません。"));
        return;
    }
    QPrinter printer(printerInfo);
    const QPixmap image = centralWidget()->grab();
    QPainter painter;
    if (!painter.begin(&printer)) {
        UiServices::messages().warn(QStringLiteral("プリンタ「%1」に印刷できませんでした。").arg(printerInfo.printerName()));
        return;
    }
    // The window image fills the page width, keeping its proportions.
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    painter.end();
}

// ---- drops and keys

void MainApp::dropDate(QWidget *box, const QString &text)
{
    if (isLocked()) {
        UiServices::messages().warn(QStringLiteral("編集はロックされています！"), QStringLiteral("編集エラー"));
        return;
    }
    m_binder->setText(box, text);
}

bool MainApp::deleteGridRow(QTableView *grid)
{
    auto *model = static_cast<RowSetTableModel *>(grid->model());
    RowSet *rows = model->rowSet();
    const QModelIndex index = grid->currentIndex();
    if (isLocked() || !rows || !index.isValid())
        return false;
    QString error;
    if (!rows->removeAt(index.row(), &error))
        UiServices::messages().warn(error);
    return true;
}

bool MainApp::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == m_view->intermediateGrid() || widget == m_view->annuityGrid()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
            return deleteGridRow(static_cast<QTableView *>(widget));
        return QMainWindow::eventFilter(watched, event);
    }
    if (widget && RecordView::dateDropColumns().contains(RecordBinder::columnOf(widget))) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // Files dropped on a date box go on to the window, which imports them.
            if (drag->mimeData()->hasText() && !drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasText() && !drop->mimeData()->hasUrls()) {
                dropDate(widget, drop->mimeData()->text());
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
