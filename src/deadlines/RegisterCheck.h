#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The stored deadlines of a whole register that disagree with the law: 審査請求期限日 against
// the examination rule (divisional and converted applications counted from their original),
// an annuity's 納付期限日 against the anniversaries of its registration, 権利存続期間満了日
// against the term of the right, and every deadline that falls on a day the patent office is
// closed. Foreign rights (四法 beginning 外国) follow another office's law and are left out.
class RegisterCheck
{
public:
    struct Finding
    {
        qint32 applicationId = 0; // 0: no application carries the row's docket
        QString docket;
        QString item;     // the column
        QString stored;   // as stored
        QDate computed;   // the law's day; invalid when it cannot be worked out
        QString reason;   // the rule, one Japanese sentence
    };

    // The names of a finding's cells, as the outputs show them.
    static const QStringList &columns();
    // A finding's cells in the order of columns(): dates as stored (yyyy-mm-dd), none empty.
    static QStringList cells(const Finding &finding);

    // Told how many of the rows were looked at; false stops the check.
    using Progress = std::function<bool(int done, int total)>;

    // Reads the register on the named connection. False with *error when it cannot be read;
    // false with an empty *error when progress stopped it.
    bool run(const QString &connectionName, QString *error, const Progress &progress = {});

    const QList<Finding> &findings() const { return m_findings; }

private:
    QList<Finding> m_findings;
};
