#pragma once

#include <QString>

#include <optional>

// The search in the preview's text: each search continues directly after the previous match,
// and one that finds nothing more starts again from the top. Positions count the characters
// of the joined text (the document without its line breaks), of whatever length.
class PreviewSearch
{
public:
    struct Match
    {
        qsizetype start;
        qsizetype length;
    };

    // The text without its line breaks, as the view shows it after a search: each CR is
    // removed together with the character after it (the LF of CR LF); an LF without a CR
    // before it stays.
    static QString joined(const QString &text);

    // The next occurrence of what (exact, case-sensitive) in joinedText from the offset on;
    // the offset then lies after it. None: the offset goes back to the top. An empty search
    // text finds nothing and leaves the offset.
    std::optional<Match> next(const QString &joinedText, const QString &what);

    // preview_search_offset: how far the searches have come in the text.
    qsizetype offset() const { return m_offset; }
    // Another document in the view: the searches start at its top.
    void restart() { m_offset = 0; }

private:
    qsizetype m_offset = 0;
};
