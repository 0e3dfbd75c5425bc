#pragma once

#include "common/Messages.h"

#include <QList>
#include <QQueue>

// A message service for tests: records every message and answers from a queue. When the queue
// is empty, the message's preselected answer is taken, as if the user pressed Enter.
class ScriptedMessages : public Messages
{
public:
    Answer show(const Message &message) override;

    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    const QList<Message> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QQueue<Answer> m_answers;
    QList<Message> m_shown;
};
