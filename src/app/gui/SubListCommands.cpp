#include "app/gui/SubListCommands.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/ConflictReport.h"
#include "data/RowSet.h"
#include "entry/AnnuityContext.h"
#include "entry/gui/frmAction.h"
#include "entry/gui/frmNenkin.h"
#include "records/gui/SubLists.h"

SubListCommands::SubListCommands(QWidget *window, SubLists &subLists, Record record)
    : m_window(window)
    , m_subLists(subLists)
    , m_record(std::move(record))
{
}

QString SubListCommands::docket() const
{
    return m_record.text(QStringLiteral("整理番号"));
}

bool SubListCommands::requireDocketNumber() const
{
    if (!docket().isEmpty())
        return true;
    UiServices::messages().warn(QStringLiteral("中間処理内容は整理番号により、出願内容と関連付けられます。"),
                                QStringLiteral("この出願の整理番号を入力してください"));
    return false;
}

bool SubListCommands::storePendingEntries(RowSet *entries) const
{
    // The dialog's new row reloads the list: what was changed in the grid is written first.
    if (!entries || !entries->hasPendingChanges())
        return true;
    QString error;
    if (entries->update(&error))
        return true;
    if (!entries->rebased().isEmpty()) {
        // Set on the other desk's rows, what was typed goes through when the button is pressed again.
        const ConflictReport report({{entries == m_subLists.intermediate() ? QStringLiteral("中間処理") : QStringLiteral("年金"), entries}});
        UiServices::messages().warn(QStringLiteral("他の端末が先に変更したため、一覧の変更は何も登録していません。\n  ")
                                        + report.lines().join(QStringLiteral("\n  "))
                                        + QStringLiteral("\n入力した内容は一覧にそのまま残しています。もう一度押すと、入力した内容を登録してから開きます。"),
                                    QStringLiteral("他の端末による変更"), report.details());
        return false;
    }
    UiServices::messages().warn(QStringLiteral("一覧の変更を登録できませんでした。入力内容はそのまま残っています。\n%1").arg(error));
    return false;
}

void SubListCommands::addIntermediateEntry()
{
    if (!m_record.isApplication() || !requireDocketNumber() || !storePendingEntries(m_subLists.intermediate()))
        return;
    frmAction dialog(docket(), m_window);
    QObject::connect(&dialog, &frmAction::stored, &dialog, [this] { m_subLists.loadIntermediate(docket()); });
    dialog.exec();
}

void SubListCommands::addAnnuityPayment()
{
    if (!m_record.isApplication() || !requireDocketNumber() || !storePendingEntries(m_subLists.annuities()))
        return;
    AnnuityContext application;
    application.docket = docket();
    application.lawText = m_record.text(QStringLiteral("四法"));
    application.claims = m_record.text(QStringLiteral("請求項数"));
    application.currentRowKey = qint32(m_subLists.currentAnnuityKey());
    application.nextDueText = m_subLists.nextAnnuityDue();
    application.registration = m_record.text(QStringLiteral("登録日"));
    application.filing = m_record.text(QStringLiteral("出願日"));
    application.form = m_record.text(QStringLiteral("分類"));
    application.originalFiling = m_record.text(QStringLiteral("優先日"));
    application.finalDisposition = m_record.text(QStringLiteral("最終処分日"));
    application.examinationRequest = m_record.text(QStringLiteral("審査請求日"));
    frmNenkin dialog(application, m_window);
    QObject::connect(&dialog, &frmNenkin::stored, &dialog, [this] { m_subLists.loadAnnuities(docket()); });
    dialog.exec();
}
