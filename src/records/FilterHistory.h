#pragma once

#include <QString>
#include <QStringList>

// The narrowing steps of the current selection: which step is in effect and the steps stored
// above it, so that the user can go back, forward again, or straight back to all applications.
class FilterHistory
{
public:
    enum class Move { Nothing, ToAll, ToStep };

    int level() const { return m_level; }
    int storedCount() const { return int(m_statements.size()) - 1; }
    const QString &statement() const { return m_statement; }
    const QString &condition() const { return m_condition; }

    // The statement and condition text of a new step on top of the one in effect.
    // withAnnuityColumns: a first step that lists every annuity row of its applications (the
    // detailed annuity report) adds 納付期限日, 納付日 and 納付年分 to the select list.
    QString nextStatement(const QString &stepCondition, bool withAnnuityColumns = false) const;
    QString nextCondition(const QString &stepDescription) const;

    bool canPush() const;
    // Records a new step in effect: the level rises by one and every step stored above it is
    // discarded.
    void push(const QString &statement, const QString &condition);

    // One step back: at level 1 the caller returns to all applications; at level 0 nothing.
    Move back();
    // One step forward to a stored step, or nothing at the top.
    Move forward();
    // Level 0; the stored steps stay for forward.
    void resetToAll();

private:
    void enter(int level);

    int m_level = 0;
    QString m_statement;
    QString m_condition;
    // Entry n holds step n; entry 0 is always empty.
    QStringList m_statements{QString()};
    QStringList m_conditions{QString()};
};
