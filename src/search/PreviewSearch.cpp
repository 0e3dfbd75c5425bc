#include "search/PreviewSearch.h"

#include "common/TextFound.h"

QString PreviewSearch::joined(const QString &text)
{
    QString out = text;
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

std::optional<PreviewSearch::Match> PreviewSearch::next(const QString &joinedText, const QString &what)
{
    if (what.isEmpty())
        return std::nullopt;
    // The view holds one document, and a document is never longer than the readers take
    // (DocumentText::maxBytes), so its positions fit Text_found's.
    const int found = Text_found(joinedText, what, int(m_offset) + 1);
    if (found == 0) {
        m_offset = 0;
        return std::nullopt;
    }
    const qsizetype at = found - 1;
    m_offset = at + what.size();
    return Match{at, what.size()};
}
