#include "importing/gui/ImportCommands.h"

#include "app/gui/MainApp.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "importing/ImportedRecord.h"
#include "records/Selection.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {
const QString kImportError = QStringLiteral("取り込みエラー");
const QString kReadError = QStringLiteral("読み込みエラー");
} // namespace

ImportCommands::ImportCommands(MainApp &window)
    : m_window(window)
{
}

bool ImportCommands::opening(const QString &title, bool isDrop)
{
    Messages &messages = UiServices::messages();
    if (m_window.selection().history().level() > 0 || m_window.selection().deadlineListActive()) {
        messages.warn(QStringLiteral("絞り込み検索中は取り込みできません。"), kImportError);
        return false;
    }
    if (isDrop && m_window.modeFlag() == 1) {
        messages.warn(QStringLiteral("「管理者モード」でしか取り込みはできません。"), kImportError);
        return false;
    }
    if (!m_window.isAdding()) {
        QApplication::beep();
        if (!messages.confirm(QStringLiteral("新規追加分として情報を取り込みます。よろしいですか？"), title, Messages::Answer::Yes))
            return false;
        m_window.addApplication();
    }
    return m_window.isAdding();
}

void ImportCommands::apply(const ImportedRecord &record)
{
    RecordBinder &binder = m_window.binder();
    for (const QString &column : record.filledColumns()) {
        if (QWidget *box = binder.box(column))
            binder.setText(box, record.field(column));
    }
    // The law box relabels the window and disables the deadline button; the reader's own law
    // kind stands, and a finished read offers the button again.
    if (record.lawKind() != m_window.lawKind())
        m_window.setLawKind(record.lawKind());
    if (record.examinationButtonEnabled())
        m_window.view().deadlineButton()->setEnabled(true);
    for (const Messages::Message &message : record.messages())
        UiServices::messages().show(message);
}

QString ImportCommands::chooseFile(const QString &title, const QString &htmlFilter)
{
    Pickers::FileRequest request;
    request.title = title;
    request.filters = {QStringLiteral("すべてのファイル (*.*)"), htmlFilter, QStringLiteral("テキスト ファイル (*.txt)")};
    request.preselectedFilter = 1;
    return UiServices::pickers().openFile(request);
}

// A reader failure ends a command without a message: what was filled stays, and the record
// stays in the adding state. Every command below applies what was read before it returns.

void ImportCommands::importSpecification()
{
    if (!opening(QStringLiteral("明細書Htmファイル取り込み"), false))
        return;
    const QString path = chooseFile(QStringLiteral("明細書を開く"),
                                    QStringLiteral("ハイパーテキスト ファイル(明細書） (*.htm *.html)"));
    if (path.isEmpty())
        return;
    ImportedRecord record(m_window.lawKind());
    QString ignoredFailure;
    m_reader.readSpecification(path, record, &ignoredFailure);
    apply(record);
}

void ImportCommands::importReceipt()
{
    if (!opening(QStringLiteral("受領書Htmファイル取り込み"), false))
        return;
    const QString path = chooseFile(QStringLiteral("受領書を開く"),
                                    QStringLiteral("ハイパーテキスト ファイル（受領書） (*.htm *.html)"));
    if (path.isEmpty())
        return;
    ImportedRecord record(m_window.lawKind());
    QString ignoredFailure;
    m_reader.readReceipt(path, record, &ignoredFailure);
    apply(record);
}

QString ImportCommands::Browse_folder(const QString &prompt)
{
    return UiServices::pickers().folder(prompt, QDir::homePath());
}

void ImportCommands::importFolder()
{
    if (!opening(QStringLiteral("フォルダからHtmファイル取り込み"), false))
        return;
    const QString folder = Browse_folder(QStringLiteral("フォルダから明細書および受領書を取り込みます。\r\n"
                                                        "  *指定したフォルダ内に各.htmファイルがない場合は無視されます。"));
    if (folder.isEmpty())
        return;
    ImportedRecord record(m_window.lawKind());
    QString ignoredFailure;
    m_reader.readFolder(folder, record, &ignoredFailure);
    apply(record);
}

void ImportCommands::drop(const QStringList &paths, bool isFileList)
{
    if (!opening(QStringLiteral("Htmファイル取り込み"), true))
        return;
    m_reader.clearPaths();
    if (!isFileList)
        return;
    ImportedRecord record(m_window.lawKind());
    QString ignoredFailure;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir()) {
            if (!m_reader.collectFolder(path, &ignoredFailure))
                break;
            // What the reader already read stays; the messages come in the order they arose.
            if (!m_reader.receiptPath().isEmpty()) {
                if (!m_reader.readReceipt(m_reader.receiptPath(), record, &ignoredFailure))
                    break;
            } else {
                record.addMessage({QStringLiteral("受領書がありません"), kReadError, Messages::Icon::Warning});
            }
            if (!m_reader.specificationPath().isEmpty()) {
                if (!m_reader.readSpecification(m_reader.specificationPath(), record, &ignoredFailure))
                    break;
            } else {
                record.addMessage({QStringLiteral("明細書がありません"), kReadError, Messages::Icon::Warning});
            }
        } else if (!m_reader.readDroppedFile(path, record, &ignoredFailure)) {
            break;
        }
    }
    apply(record);
}
