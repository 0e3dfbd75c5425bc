/*
 * Turns the entries of the field search into a condition for the statement and a description for
 * the user. Both builders check the field name first, then the typed values, and return a refused
 * step carrying a Problem and no condition if either fails. Callers therefore need to look at
 * problem() before using the texts.
 */
#include "search/ExtractionStep.h"

#include "common/JapaneseDate.h"
#include "data/StatementTranslator.h"
#include "search/FieldEntry.h"

ExtractionStep ExtractionStep::refused(Problem problem, bool dateStep)
{
    ExtractionStep step;
    step.m_problem = problem;
    step.m_dateStep = dateStep;
    return step;
}

// Text made up of spaces alone gives an empty list, which textStep refuses as NoWords.
QStringList ExtractionStep::words(const QString &typed)
{
    QString spaced = typed;
    spaced.replace(u'　', u' ');
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

ExtractionStep ExtractionStep::textStep(const QString &entry, const QString &typed, Match match)
{
    if (!FieldEntry::namesJoinedColumn(entry))
        return refused(Problem::UnknownField, false);
    const QStringList found = words(typed);
    if (found.isEmpty())
        return refused(Problem::NoWords, false);

    const QString column = FieldEntry::statementColumn(entry);
    QStringList conditions;
    for (const QString &word : found) {
        conditions.append(match == Match::Exact
                              ? column + QStringLiteral(" = ") + StatementTranslator::quoted(word)
                              : column + QStringLiteral(" Like ") + StatementTranslator::quoted(u'%' + word + u'%'));
    }
    ExtractionStep step;
    // AND binds tighter than OR, so several words need parentheses once the condition is appended
    // after an AND. Typing "A B" with Contains gives (column Like '%A%' OR column Like '%B%'); a
    // single word goes without.
    step.m_condition = conditions.join(QStringLiteral(" OR "));
    if (found.size() > 1)
        step.m_condition = u'(' + step.m_condition + u')';
    // The closing bracket pairs with the "[" that is put in front when the description is
    // appended.
    step.m_description = (match == Match::Exact ? column + QStringLiteral("] ") : entry + QStringLiteral("] * "))
                         + found.join(QStringLiteral(" or "));
    step.m_keptText = typed;
    return step;
}

ExtractionStep ExtractionStep::dateStep(const QString &entry, const QString &fromText, const QString &toText,
                                        bool excludeDone)
{
    if (!FieldEntry::namesJoinedColumn(entry))
        return refused(Problem::UnknownField, true);
    const std::optional<QDate> from = JapaneseDate::parse(fromText);
    const std::optional<QDate> to = JapaneseDate::parse(toText);
    if (!from || !to)
        return refused(Problem::NotADate, true);

    ExtractionStep step;
    step.m_dateStep = true;
    step.m_condition = FieldEntry::statementColumn(entry) + QStringLiteral(" Between ") + JapaneseDate::sqlLiteral(*from)
                       + QStringLiteral(" AND ") + JapaneseDate::sqlLiteral(*to);
    // Has an effect on the two deadline columns below and no other. The comparison uses the bare
    // column name, so a prefixed entry matches too.
    if (excludeDone) {
        // Only the statement leaves the done ones out; the condition text names the range alone.
        const QString column = FieldEntry::column(entry);
        if (column == QStringLiteral("審査請求期限日"))
            step.m_condition += QStringLiteral(" AND IsNull(審査請求日) = True ");
        else if (column == QStringLiteral("納付期限日"))
            step.m_condition += QStringLiteral(" AND IsNull(納付日) = True ");
    }
    // Keeps the dates as typed, while the condition is written from the parsed ones.
    step.m_keptText = fromText + QStringLiteral(" ～ ") + toText;
    step.m_description = entry + QStringLiteral("] ") + step.m_keptText;
    return step;
}
