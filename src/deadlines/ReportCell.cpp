#include "deadlines/ReportCell.h"

#include "pdf/ReportCanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace {

// Line breaks of a value (several applicants, one a line) break the printed lines too.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

int floorOf(const QFont &font)
{
    return std::min(font.pixelSize(), ReportCell::floorPixels);
}

// Lays the text out in lines of the width; returns the height of all lines.
double layOut(QTextLayout &layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Lays the text out on one line, however wide.
void layOutOneLine(QTextLayout &layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(width);
    layout.endLayout();
}

} // namespace

ReportCell::ReportCell(const QString &text, const QFont &font, double width, bool oneLine)
    : m_text(withLineSeparators(text))
    , m_font(font)
    , m_width(std::max(1.0, width))
{
    const bool severalLines = m_text.contains(QChar::LineSeparator);
    if (!severalLines && fitsUnmeasured(m_text, m_font, m_width)) {
        m_height = QFontMetricsF(m_font).height();
        return;
    }
    if (!severalLines) {
        // A text that fits is measured on the line it is painted from: one shaping for both.
        // Tabs and spaces at the end count in its advance but not in a line's natural width.
        auto line = std::make_shared<QTextLayout>(m_text, m_font);
        layOutOneLine(*line, m_width);
        const bool plain = !m_text.contains(u'\t') && !m_text.contains(QChar(0x9c)) && !m_text.back().isSpace();
        const double advance = plain ? line->lineAt(0).naturalTextWidth() : QFontMetricsF(m_font).horizontalAdvance(m_text);
        if (advance <= m_width) {
            m_height = QFontMetricsF(m_font).height();
            m_layout = std::move(line);
            return;
        }
        if (oneLine) {
            // The text's advance at the role's size is known: the search starts from it.
            const auto [size, fits] = largestFitting(font, {{m_text, m_width}}, {advance});
            m_font.setPixelSize(size);
            if (fits) {
                m_height = QFontMetricsF(m_font).height();
                return;
            }
        }
    } else if (oneLine) {
        // Each line of a one-line field stays one line (a deadline with its legal deadline under
        // it): set smaller as a whole until every line fits.
        QList<std::pair<QString, double>> lines;
        for (const QString &line : m_text.split(QChar::LineSeparator))
            lines.append({line, m_width});
        m_font.setPixelSize(fittingPixelSize(font, lines));
    }
    m_wrap = true;
    m_layout = std::make_shared<QTextLayout>(m_text, m_font);
    m_height = layOut(*m_layout, m_width);
}

int ReportCell::fittingPixelSize(const QFont &font, const QList<std::pair<QString, double>> &textsAndWidths)
{
    const QFontMetricsF own(font);
    QList<double> advances;
    for (const auto &[text, width] : textsAndWidths)
        advances.append(own.horizontalAdvance(text));
    return largestFitting(font, textsAndWidths, advances).first;
}

std::pair<int, bool> ReportCell::largestFitting(const QFont &font, const QList<std::pair<QString, double>> &textsAndWidths,
                                                const QList<double> &advances)
{
    const int floor = floorOf(font);
    QFont trial = font;
    const auto fitsAt = [&](int size) {
        trial.setPixelSize(size);
        const QFontMetricsF metrics(trial);
        for (const auto &[text, width] : textsAndWidths) {
            if (metrics.horizontalAdvance(text) > width)
                return false;
        }
        return true;
    };
    // Advances grow with the size: the search starts at the size where the widest text would
    // just fit and steps to the largest that fits, measuring each size once, instead of
    // measuring every size from the top.
    double ratio = 1;
    for (qsizetype i = 0; i < textsAndWidths.size(); ++i) {
        if (advances.at(i) > 0)
            ratio = std::min(ratio, textsAndWidths.at(i).second / advances.at(i));
    }
    int size = std::clamp(int(font.pixelSize() * ratio), floor, font.pixelSize());
    bool fits = ratio >= 1 || fitsAt(size);
    while (!fits && size > floor)
        fits = fitsAt(--size);
    while (fits && size < font.pixelSize() && fitsAt(size + 1))
        ++size;
    return {size, fits};
}

int ReportCell::lineCount() const
{
    return m_wrap ? m_layout->lineCount() : 1;
}

double ReportCell::lineTop(int line) const
{
    if (line >= lineCount())
        return m_height;
    return m_wrap ? m_layout->lineAt(line).y() : 0;
}

ReportCell::Glyphs ReportCell::glyphs(Qt::Alignment align) const
{
    return glyphs(align, 0, lineCount());
}

ReportCell::Glyphs ReportCell::glyphs(Qt::Alignment align, int fromLine, int toLine) const
{
    std::shared_ptr<QTextLayout> lines = m_layout;
    if (!lines) {
        lines = std::make_shared<QTextLayout>(m_text, m_font);
        layOutOneLine(*lines, m_width);
    }
    const QTextLayout &layout = *lines;
    Glyphs laidOut;
    laidOut.height = lineTop(toLine) - lineTop(fromLine);
    const double top = lineTop(fromLine);
    for (int i = fromLine; i < std::min(toLine, layout.lineCount()); ++i) {
        const QTextLine line = layout.lineAt(i);
        double left = 0;
        if (align & Qt::AlignHCenter)
            left = (m_width - line.naturalTextWidth()) / 2;
        else if (align & Qt::AlignRight)
            left = m_width - line.naturalTextWidth();
        const qsizetype firstRun = laidOut.runs.size();
        for (const QGlyphRun &run : line.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF &p : positions)
                p += QPointF(left - line.x(), -top);
            laidOut.runs.append({run.rawFont(), run.glyphIndexes(), positions, {}});
        }
        Glyphs::markTwins(m_text.mid(line.textStart(), line.textLength()), laidOut.runs, firstRun);
    }
    return laidOut;
}

void ReportCell::paint(ReportCanvas &canvas, const QRectF &cell, Qt::Alignment align) const
{
    glyphs(align).paint(canvas, cell, align);
}
