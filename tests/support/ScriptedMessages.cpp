#include "support/ScriptedMessages.h"

#include <QStringList>

Messages::Answer ScriptedMessages::show(const Message &message)
{
    m_shown.append(message);
    return m_answers.isEmpty() ? message.defaultAnswer : m_answers.dequeue();
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const Message &m : m_shown)
        list.append(m.text);
    return list;
}
