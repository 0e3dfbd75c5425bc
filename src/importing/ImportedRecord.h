#pragma once

#include "common/Messages.h"
#include "law/LawKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What reading filing documents gives a record being added: the texts for its columns in the
// order they were first filled, the law kind in effect afterwards, the messages the import
// shows, and whether a reader finished (which enables the examination-deadline button). The
// main window applies it to its bound boxes; the command-line companion prints it.
class ImportedRecord
{
public:
    // lawKind: the window's current law kind when the import starts.
    explicit ImportedRecord(LawKind lawKind = LawKind::Undetermined);

    // Overwriting a column keeps the place where it was first filled.
    void setField(const QString &column, const QString &text);
    QString field(const QString &column) const;
    const QStringList &filledColumns() const;

    LawKind lawKind() const;
    void setLawKind(LawKind lawKind);

    const QList<Messages::Message> &messages() const;
    void addMessage(const Messages::Message &message);
    // A warning about reading the documents, titled "読み込みエラー".
    void addReadWarning(const QString &text);

    bool examinationButtonEnabled() const;
    void enableExaminationButton();

private:
    QStringList m_columns;
    QHash<QString, QString> m_texts;
    LawKind m_lawKind = LawKind::Undetermined;
    QList<Messages::Message> m_messages;
    bool m_examinationButtonEnabled = false;
};
