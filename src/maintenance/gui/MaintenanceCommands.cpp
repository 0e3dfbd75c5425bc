#include "maintenance/gui/MaintenanceCommands.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "data/RowSet.h"
#include "maintenance/ApplicationDeletion.h"
#include "maintenance/ApplicationRenumbering.h"
#include "maintenance/FileLinkChange.h"
#include "records/Selection.h"

namespace {
const QString kRenumberTitle = QStringLiteral("出願IDの再発行");
const QString kLinkTitle = QStringLiteral("ファイルリンク先の修正");
const QString kDeleteAllTitle = QStringLiteral("出願情報の全削除");
} // namespace

MaintenanceCommands::MaintenanceCommands(Selection &selection)
    : m_selection(selection)
{
}

MaintenanceCommands::Outcome MaintenanceCommands::run(Command command)
{
    if (!m_selection.rows())
        return {};
    switch (command) {
    case Command::Renumber:
        renumber();
        return {};
    case Command::ChangeLinks:
        changeLinks();
        return {};
    case Command::DeleteAll:
        return deleteAll();
    }
    return {};
}

void MaintenanceCommands::renumber()
{
    Messages &messages = UiServices::messages();
    // Numbers from 1 for a part of the applications would repeat those of the others.
    if (m_selection.history().level() > 0) {
        messages.warn(QStringLiteral("絞り込み検索中は出願IDを修正できません。全対象に変更してから実行して下さい。"), kRenumberTitle);
        return;
    }
    if (!messages.confirm(QStringLiteral("出願IDを昇順に欠番なく付け直します。よろしいですか？"), kRenumberTitle))
        return;
    QString error;
    if (!ApplicationRenumbering::run(*m_selection.rows(), &error))
        messages.warn(QStringLiteral("出願IDを修正できませんでした。出願IDは元のままです。\n%1").arg(error), kRenumberTitle);
}

void MaintenanceCommands::changeLinks()
{
    const QString folder = UiServices::pickers().Browse_folder(QStringLiteral("各出願フォルダの親フォルダを指定してください。\r\n"
                                                                        "  *一般的にhtmlファイルが格納されているフォルダの直上のフォルダです。"));
    if (folder.isEmpty())
        return;
    Messages &messages = UiServices::messages();
    if (!messages.confirm(QStringLiteral("親フォルダを ") + folder + QStringLiteral(" に変更します。よろしいですか？"), kLinkTitle,
                          Messages::Answer::Yes))
        return;
    const FileLinkChange::Outcome outcome = FileLinkChange::run(*m_selection.rows(), folder);
    if (!outcome.stored)
        messages.warn(QStringLiteral("ファイルリンク先を変更できませんでした。リンク先は元のままです。\n%1").arg(outcome.error), kLinkTitle);
    else if (outcome.invalidRow >= 0)
        messages.plain(FileLinkChange::stopMessage(outcome, m_selection.rows()->text(QStringLiteral("リンク先"))));
}

MaintenanceCommands::Outcome MaintenanceCommands::deleteAll()
{
    Messages &messages = UiServices::messages();
    if (!messages.confirm(QStringLiteral("出願情報をすべて削除します。"), kDeleteAllTitle)
        || !messages.confirm(QStringLiteral("本当によろしいですか？"), QStringLiteral("全削除の再確認")))
        return {};
    QString error;
    const int deleted = ApplicationDeletion::run(*m_selection.rows(), &error);
    if (deleted < 0) {
        messages.warn(QStringLiteral("出願情報を削除できませんでした。出願情報は元のままです。\n%1").arg(error), kDeleteAllTitle);
        return {};
    }
    return {deleted, true};
}
