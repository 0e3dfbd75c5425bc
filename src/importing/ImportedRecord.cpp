/*
 * Keeps the readers' results until the import takes them: a list of column names holds the order,
 * a hash the texts, and setField keeps the two in step.
 */
#include "importing/ImportedRecord.h"

ImportedRecord::ImportedRecord(LawKind lawKind)
    : m_lawKind(lawKind)
{
}

void ImportedRecord::setField(const QString &column, const QString &text)
{
    // Must come before the insert, after which every column would count as known and none would
    // enter the order.
    if (!m_texts.contains(column))
        m_columns.append(column);
    m_texts.insert(column, text);
}

QString ImportedRecord::field(const QString &column) const
{
    // Empty for a column never filled, too; filledColumns tells that from an empty text.
    return m_texts.value(column);
}

const QStringList &ImportedRecord::filledColumns() const
{
    return m_columns;
}

LawKind ImportedRecord::lawKind() const
{
    return m_lawKind;
}

void ImportedRecord::setLawKind(LawKind lawKind)
{
    m_lawKind = lawKind;
}

const QList<Messages::Message> &ImportedRecord::messages() const
{
    return m_messages;
}

void ImportedRecord::addMessage(const Messages::Message &message)
{
    m_messages.append(message);
}

void ImportedRecord::addReadWarning(const QString &text)
{
    m_messages.append({text, QStringLiteral("読み込みエラー"), Messages::Icon::Warning});
}

bool ImportedRecord::examinationButtonEnabled() const
{
    return m_examinationButtonEnabled;
}

void ImportedRecord::enableExaminationButton()
{
    m_examinationButtonEnabled = true;
}
