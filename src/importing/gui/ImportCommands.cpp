/*
 * Takes each import through one path: opening() decides whether it may go on and makes sure a
 * record is being added, a file or folder is then picked or taken from the drop, and
 * readAndApply() has the reader fill an ImportedRecord that apply() copies to the window. The
 * boxes are written only after the reader has returned, whether it succeeded or not.
 */
#include "importing/gui/ImportCommands.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "importing/ImportTarget.h"
#include "importing/ImportedRecord.h"

#include <QApplication>

namespace {
const QString kImportError = QStringLiteral("取り込みエラー");
} // namespace

ImportCommands::ImportCommands(ImportTarget &target)
    : m_target(target)
{
}

// A record already being added is filled further without a question. The viewer-mode test applies
// to drops alone, since the other commands pass false for isDrop.
bool ImportCommands::opening(const QString &title, bool isDrop)
{
    Messages &messages = UiServices::messages();
    if (m_target.narrowingInEffect()) {
        messages.warn(QStringLiteral("絞り込み検索中は取り込みできません。"), kImportError);
        return false;
    }
    if (isDrop && m_target.viewerMode()) {
        messages.warn(QStringLiteral("「管理者モード」でしか取り込みはできません。"), kImportError);
        return false;
    }
    if (!m_target.addingRecord()) {
        QApplication::beep();
        if (!messages.confirm(QStringLiteral("新規追加分として情報を取り込みます。よろしいですか？"), title, Messages::Answer::Yes))
            return false;
        m_target.startAdding();
    }
    // Asked again because startAdding() may have refused, and then there is no record to fill.
    return m_target.addingRecord();
}

// The texts go first because writing the law box changes what currentLawKind() returns and
// disables the button handled below. Messages come last, when the boxes are already filled.
void ImportCommands::apply(const ImportedRecord &record)
{
    for (const QString &column : record.filledColumns())
        m_target.setColumnText(column, record.field(column));
    // The law box relabels the window and disables the deadline button; the reader's own law
    // kind stands, and a finished read offers the button again.
    if (record.lawKind() != m_target.currentLawKind())
        m_target.applyLawKind(record.lawKind());
    if (record.examinationButtonEnabled())
        m_target.offerExaminationDeadline();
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

void ImportCommands::readAndApply(const std::function<bool(ImportedRecord &, QString *)> &read)
{
    // Starting from the window's law kind matters for a receipt, which sets none: the kinds still
    // match in apply() and the window is not relabelled.
    ImportedRecord record(m_target.currentLawKind());
    // The one place where a reader's failure ends a command with no message of its own: a
    // refused document leaves its warning among the record's messages, what was filled stays,
    // and the record stays in the adding state.
    QString endsSilently;
    read(record, &endsSilently);
    apply(record);
}

void ImportCommands::importSpecification()
{
    if (!opening(QStringLiteral("明細書Htmファイル取り込み"), false))
        return;
    const QString path = chooseFile(QStringLiteral("明細書を開く"),
                                    QStringLiteral("ハイパーテキスト ファイル(明細書） (*.htm *.html)"));
    // Ends the command without reading, but a record that opening() started stays in the adding
    // state.
    if (path.isEmpty())
        return;
    // Capturing path by reference works because readAndApply() calls the function before it
    // returns.
    readAndApply([&](ImportedRecord &record, QString *failure) { return m_reader.readSpecification(path, record, failure); });
}

void ImportCommands::importReceipt()
{
    if (!opening(QStringLiteral("受領書Htmファイル取り込み"), false))
        return;
    const QString path = chooseFile(QStringLiteral("受領書を開く"),
                                    QStringLiteral("ハイパーテキスト ファイル（受領書） (*.htm *.html)"));
    if (path.isEmpty())
        return;
    readAndApply([&](ImportedRecord &record, QString *failure) { return m_reader.readReceipt(path, record, failure); });
}

void ImportCommands::importFolder()
{
    if (!opening(QStringLiteral("フォルダからHtmファイル取り込み"), false))
        return;
    const QString folder = UiServices::pickers().Browse_folder(QStringLiteral("フォルダから明細書および受領書を取り込みます。\r\n"
                                                        "  *指定したフォルダ内に各.htmファイルがない場合は無視されます。"));
    if (folder.isEmpty())
        return;
    readAndApply([&](ImportedRecord &record, QString *failure) { return m_reader.readFolder(folder, record, failure); });
}

void ImportCommands::drop(const QStringList &paths, bool isFileList)
{
    if (!opening(QStringLiteral("Htmファイル取り込み"), true))
        return;
    // Data that is no file list clears the reader's paths and reads nothing, though opening() may
    // already have started a record.
    if (!isFileList) {
        m_reader.clearPaths();
        return;
    }
    readAndApply([&](ImportedRecord &record, QString *failure) { return m_reader.readDropped(paths, record, failure); });
}
