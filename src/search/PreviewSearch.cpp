#include "search/PreviewSearch.h"

#include "common/TextFound.h"

QString PreviewSearch::joined(const QString &text)
{
    // Positions found here are shown in a view that holds exactly this text, and documents
    // break their lines with CR LF: each CR goes with the character after it, whatever that
    // is, and nothing else goes.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r')
            ++i;
        else
            out.append(text.at(i));
    }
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
