#include "entry/AnnuityPayment.h"

#include "data/Connection.h"
#include "data/ConflictReport.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/ValueText.h"
#include "common/DateCheck.h"

const QString AnnuityPayment::noAnnuityText = QStringLiteral("未納付です。");

namespace {

QString annuityKind(const QString &lawText)
{
    return lawText.left(2);
}

} // namespace

QString AnnuityPayment::Fields::firstMalformedDate() const
{
    return DateCheck::firstMalformed({{QStringLiteral("納付期限日"), dueDate},
                                      {QStringLiteral("納付日"), paidDate},
                                      {QStringLiteral("次回納付期限日"), nextDueDate}});
}

AnnuityPayment::AnnuityPayment(const AnnuityContext &context, std::unique_ptr<RowSet> rows)
    : m_context(context)
    , m_rows(std::move(rows))
{
    m_editsExistingRow = m_rows->hasCurrent();
    if (m_editsExistingRow) {
        auto shown = [this](const char *column) {
            const QString name = QString::fromUtf8(column);
            return ValueText::display(name, m_rows->value(name));
        };
        m_opening.docket = shown("整理番号");
        m_opening.kind = shown("年金種別");
        m_opening.years = shown("納付年分");
        m_opening.dueDate = shown("納付期限日");
        m_opening.paidDate = shown("納付日");
        m_opening.amount = shown("納付金額");
    } else {
        m_opening.docket = context.docket;
        m_opening.kind = annuityKind(context.lawText);
    }
    m_opening.claims = context.claims;
}

AnnuityPayment::~AnnuityPayment() = default;

std::unique_ptr<AnnuityPayment> AnnuityPayment::open(const AnnuityContext &context, QString *error)
{
    const qint32 key = context.nextDueText == noAnnuityText ? 0 : context.currentRowKey;
    auto rows = RowSet::open(Connection::name,
                             {QStringLiteral("select ID, 整理番号, 年金種別, 納付年分, 請求項数, 納付日, 納付金額, 納付期限日 "
                                             "FROM 年金管理 WHERE ID = %1")
                                  .arg(key),
                              Schema::annuities},
                             error);
    if (!rows)
        return nullptr;
    // The paid row and the next one are written together or not at all.
    rows->setBatch(true);
    return std::unique_ptr<AnnuityPayment>(new AnnuityPayment(context, std::move(rows)));
}

bool AnnuityPayment::store(const Fields &fields, QString *error)
{
    // Each attempt starts from the rows as read, so a refused attempt leaves no stray next row.
    m_rows->cancelUpdate();
    if (m_editsExistingRow ? !m_rows->moveFirst(error) : !m_rows->addNew(error))
        return false;
    m_rows->setValue(QStringLiteral("整理番号"), fields.docket);
    m_rows->setValue(QStringLiteral("年金種別"), fields.kind);
    m_rows->setValue(QStringLiteral("納付年分"), fields.years);
    m_rows->setValue(QStringLiteral("請求項数"), fields.claims);
    m_rows->setValue(QStringLiteral("納付期限日"), DateCheck::storedValue(fields.dueDate));
    m_rows->setValue(QStringLiteral("納付日"), DateCheck::storedValue(fields.paidDate));
    m_rows->setValue(QStringLiteral("納付金額"), fields.amount);

    if (!fields.nextDueDate.trimmed().isEmpty()) {
        if (!m_rows->addNew(error))
            return false;
        m_rows->setValue(QStringLiteral("整理番号"), m_context.docket);
        m_rows->setValue(QStringLiteral("年金種別"), annuityKind(m_context.lawText));
        m_rows->setValue(QStringLiteral("納付期限日"), fields.nextDueDate);
    }
    m_conflictMessage.clear();
    m_conflictDetails.clear();
    if (m_rows->update(error))
        return true;
    if (m_rows->rebased().isEmpty())
        return false;
    // Another desk changed or deleted the row being paid: nothing was stored, the boxes keep
    // what was typed, and the row is set on what is stored now.
    const bool gone = m_rows->rebased().first().deleted;
    QStringList text;
    if (gone) {
        m_editsExistingRow = false;
        text.append(QStringLiteral("この納付記録は他の端末で削除されています。何も登録していません。"));
        text.append(QStringLiteral("入力した内容はこの画面にそのまま残しています。"
                                   "もう一度「登録」を押すと、新しい納付記録として登録します。"));
    } else {
        text.append(QStringLiteral("この納付記録は他の端末が先に変更したため、何も登録していません。"));
        for (const QString &line : ConflictReport({{QStringLiteral("納付記録"), m_rows.get(), true}}).lines())
            text.append(QStringLiteral("  ") + line);
        text.append(QStringLiteral("入力した内容はこの画面にそのまま残しています。"
                                   "もう一度「登録」を押すと、入力した内容で登録します。"));
    }
    m_conflictMessage = text.join(u'\n');
    // The boxes as typed, for the user to copy.
    const auto box = [](const char *label, const QString &text) { return QStringLiteral("%1: %2").arg(QString::fromUtf8(label), text); };
    m_conflictDetails = QStringList{box("納付年分", fields.years),    box("請求項数", fields.claims),
                                    box("納付期限日", fields.dueDate), box("納付日", fields.paidDate),
                                    box("納付金額", fields.amount),    box("次回納付期限日", fields.nextDueDate)}
                            .join(u'\n');
    return false;
}
