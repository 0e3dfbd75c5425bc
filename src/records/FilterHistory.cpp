#include "records/FilterHistory.h"

#include "data/Schema.h"
#include "records/JoinedQuery.h"

QString FilterHistory::nextStatement(const QString &stepCondition, bool withAnnuityColumns) const
{
    if (m_level == 0)
        return (withAnnuityColumns ? JoinedQuery::annuitySelectList() : JoinedQuery::selectList())
               + JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + stepCondition;
    return m_statement + QStringLiteral(" AND ") + stepCondition;
}

QString FilterHistory::nextCondition(const QString &stepDescription) const
{
    return m_condition + (m_level == 0 ? QStringLiteral("[") : QStringLiteral(" / [")) + stepDescription;
}

bool FilterHistory::canPush() const
{
    return m_level < Schema::maxApplications;
}

void FilterHistory::push(const QString &statement, const QString &condition)
{
    m_level += 1;
    m_statement = statement;
    m_condition = condition;
    m_statements = m_statements.mid(0, m_level);
    m_conditions = m_conditions.mid(0, m_level);
    m_statements.append(statement);
    m_conditions.append(condition);
}

FilterHistory::Move FilterHistory::back()
{
    if (m_level == 0)
        return Move::Nothing;
    if (m_level == 1)
        return Move::ToAll;
    enter(m_level - 1);
    return Move::ToStep;
}

FilterHistory::Move FilterHistory::forward()
{
    if (m_level >= storedCount())
        return Move::Nothing;
    enter(m_level + 1);
    return Move::ToStep;
}

void FilterHistory::resetToAll()
{
    m_level = 0;
    m_statement.clear();
    m_condition.clear();
}

void FilterHistory::enter(int level)
{
    m_level = level;
    m_statement = m_statements.at(level);
    m_condition = m_conditions.at(level);
}
