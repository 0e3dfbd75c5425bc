#include "deadlines/ReportLayout.h"

#include "data/RowSetReadWatch.h"
#include "data/Schema.h"
#include "deadlines/ReportCell.h"
#include "deadlines/ReportPdf.h"
#include "pdf/PainterCanvas.h"
#include "pdf/ReportCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Latin letters and digits from DejaVu: text copied from a PDF keeps them (the CJK font's own
// Latin glyphs lose their characters in the PDF's text); everything else from Noto CJK.
const QStringList kFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")};
const int kDetailPoints = 9;

// The height of a band: its content and a margin of 45 twips above and below.
constexpr int kBandMargin = 90;

// Texts measured, and texts whose glyphs are kept, a column at most: the memory of a long report
// must not grow with its pages. There is room for a value of every application (a docket or
// registration number), which comes back on each of its annuity rows, pages apart: laid out once,
// not at every row. The values that repeat down a list (applicants, dates, kinds) stay laid out too.
constexpr qsizetype kMeasuredTexts = Schema::maxApplications + 1;
constexpr qsizetype kLaidOutTexts = Schema::maxApplications + 1;

// Glyphs of one font painted one after another go on the page as one run: each run costs a
// canvas more to place than its glyphs.
class GlyphBatch
{
public:
    explicit GlyphBatch(ReportCanvas &canvas)
        : m_canvas(canvas)
    {
    }
    ~GlyphBatch() { flush(); }

    void add(const ReportCell::Glyphs &glyphs, const QPointF &at)
    {
        for (const ReportCell::Glyphs::Run &run : glyphs.runs) {
            if (!m_glyphs.isEmpty() && (!run.drawnAs.isEmpty() || !(run.font == m_font)))
                flush();
            if (!run.drawnAs.isEmpty()) {
                // Rare: a run that draws twins is drawn on its own.
                QList<QPointF> positions = run.positions;
                for (QPointF &p : positions)
                    p += at;
                m_canvas.drawTwins(run.font, run.indexes, positions, run.drawnAs);
                continue;
            }
            if (m_glyphs.isEmpty())
                m_font = run.font;
            m_glyphs.append(run.indexes);
            for (const QPointF &p : run.positions)
                m_positions.append(p + at);
        }
    }

    void flush()
    {
        if (m_glyphs.isEmpty())
            return;
        m_canvas.drawGlyphs(m_font, m_glyphs, m_positions);
        m_glyphs.clear();
        m_positions.clear();
    }

private:
    ReportCanvas &m_canvas;
    QRawFont m_font;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

// A pass over a report's pages watches the rows they are read from: a page painted while a row
// could not be read would show it empty.
class RowsPass : public PagedDocument::Pass
{
public:
    explicit RowsPass(std::unique_ptr<RowSetReadWatch> watch)
        : m_watch(std::move(watch))
    {
    }
    QString failure(int page) const override
    {
        if (!m_watch || !m_watch->failed())
            return {};
        return QStringLiteral("%1頁目の行を読み込めませんでした。%2").arg(page + 1).arg(m_watch->error());
    }

private:
    std::unique_ptr<RowSetReadWatch> m_watch;
};

} // namespace

QFont ReportLayout::fontOf(int points, bool bold)
{
    QFont font;
    font.setFamilies(kFamilies);
    font.setPixelSize(points * 20);
    font.setBold(bold);
    return font;
}

ReportLayout::ReportLayout(const Report &report, const QSizeF &printable)
    : m_report(report)
    , m_printable(printable)
    , m_scale(report.designWidth > 0 ? printable.width() / report.designWidth : 1.0)
    , m_detailFont(fontOf(kDetailPoints))
    , m_pageHeaderFont(fontOf(kDetailPoints))
    , m_rowCount(report.rows.size())
    , m_pageFirstRow{0}
    , m_pageFirstPart{-1}
    , m_measured(report.columns.size())
    , m_valueGlyphs(report.columns.size())
{
    // One size for the values: the dates of every date column fit their cells.
    QList<std::pair<QString, double>> dates;
    QList<std::pair<QString, double>> headers;
    for (const Report::Column &c : report.columns) {
        if (Schema::isDateColumn(c.field))
            dates.append({QStringLiteral("8888/88/88"), cellWidth(c)});
        headers.append({c.header, x(c.width) - 30});
    }
    m_detailFont.setPixelSize(ReportCell::fittingPixelSize(m_detailFont, dates));
    m_pageHeaderFont.setPixelSize(ReportCell::fittingPixelSize(m_pageHeaderFont, headers));
    for (const Report::Column &c : report.columns) {
        const ReportCell header(c.header, m_pageHeaderFont, x(c.width) - 30, true);
        m_pageHeaderHeight = std::max(m_pageHeaderHeight, header.height() + kBandMargin);
        m_headerGlyphs.append(header.glyphs(Qt::AlignLeft));
    }

    m_headerHeight = report.headerHeight;
    for (const Report::Text &t : report.header) {
        const QRectF box = headerBox(t);
        m_headerHeight = std::max(m_headerHeight, t.top + ReportCell(t.text, fontOf(t.points, t.bold), box.width(), false).height() + 60);
    }

    bool twoLines = false;
    for (const Report::Column &c : report.columns) {
        twoLines = twoLines || c.twoLines;
        m_dateColumn.append(Schema::isDateColumn(c.field));
    }
    m_leastRowHeight = (twoLines ? 2 : 1) * lineTwips + kBandMargin;
}

// A value needs no layout of its own when its characters, each as wide as it is alone, fit its
// cell on one line: at the values' size, or for a one-line column at any size down to the
// floor it may be set in, where it is no taller than a line of the values.
bool ReportLayout::fitsAtOnce(const QString &text, const Report::Column &column) const
{
    if (text.contains(u'\n') || text.contains(u'\r'))
        return false;
    const double width = cellWidth(column);
    if (ReportCell::fitsUnmeasured(text, m_detailFont, width))
        return true;
    const QFontMetricsF metrics(m_detailFont);
    double sum = 0;
    for (QChar ch : text) {
        auto it = m_advances.constFind(ch.unicode());
        if (it == m_advances.constEnd())
            it = m_advances.insert(ch.unicode(), metrics.horizontalAdvance(ch));
        sum += *it;
    }
    const int size = m_detailFont.pixelSize();
    const double room = column.twoLines ? width : width * size / std::min(size, ReportCell::floorPixels);
    return sum * 1.02 <= room;
}

double ReportLayout::rowHeight(int row) const
{
    double height = m_leastRowHeight;
    for (int i = 0; i < m_report.columns.size(); ++i) {
        const Report::Column &c = m_report.columns.at(i);
        const QString raw = m_report.rows.value(row, i).toString();
        // A date as stored prints as the ten characters the values' size was chosen for, unless
        // its legal deadline goes under it.
        if (m_dateColumn.at(i) && raw.size() <= 10 && !c.legalDeadlineBelow)
            continue;
        const QString text = m_dateColumn.at(i) ? m_report.cell(row, i) : raw;
        if (fitsAtOnce(text, c))
            continue;
        // Applicants and titles repeat over a register: each is laid out once a column.
        QHash<QString, double> &known = m_measured[i];
        auto it = known.constFind(text);
        if (it == known.constEnd()) {
            if (known.size() >= kMeasuredTexts)
                known.clear();
            it = known.insert(text, ReportCell(text, m_detailFont, cellWidth(c), !c.twoLines).height() + kBandMargin);
        }
        height = std::max(height, *it);
    }
    return height;
}

double ReportLayout::roomOf(int page) const
{
    // Rows fill a page until the next would run into the page footer.
    const double body = m_printable.height() - m_pageHeaderHeight - pageFooterTwips;
    return page == 0 ? body - m_headerHeight : body;
}

const ReportLayout::TallRow &ReportLayout::tallRow(int row, int firstPage) const
{
    if (m_tall.row == row && m_tall.firstPage == firstPage)
        return m_tall;
    m_tall = TallRow{row, firstPage, {}, {}, {}, {}};
    const double firstRoom = roomOf(firstPage) - kBandMargin;
    const double room = roomOf(firstPage + 1) - kBandMargin;
    // A cell that fits a part whole is shown whole on every part: the row's keys (its docket,
    // its dates) stay beside each part of the long value. The others go on line after line.
    QList<int> nextLine;
    for (int i = 0; i < m_report.columns.size(); ++i) {
        const Report::Column &c = m_report.columns.at(i);
        m_tall.cells.append(ReportCell(m_report.cell(row, i), m_detailFont, cellWidth(c), !c.twoLines));
        m_tall.repeated.append(m_tall.cells.last().height() <= std::min(firstRoom, room));
        nextLine.append(0);
    }
    for (bool more = true; more;) {
        const double partRoom = m_tall.parts.isEmpty() ? firstRoom : room;
        QList<std::pair<int, int>> lines;
        double height = m_leastRowHeight - kBandMargin;
        more = false;
        for (int i = 0; i < m_report.columns.size(); ++i) {
            const ReportCell &cell = m_tall.cells.at(i);
            if (m_tall.repeated.at(i)) {
                lines.append({0, cell.lineCount()});
                height = std::max(height, cell.height());
                continue;
            }
            const int from = nextLine.at(i);
            int to = from;
            // Whole lines, at least one, as many as the part has room for.
            while (to < cell.lineCount() && (to == from || cell.lineTop(to + 1) - cell.lineTop(from) <= partRoom))
                ++to;
            lines.append({from, to});
            height = std::max(height, cell.lineTop(to) - cell.lineTop(from));
            nextLine[i] = to;
            more = more || to < cell.lineCount();
        }
        m_tall.parts.append(lines);
        m_tall.heights.append(height + kBandMargin);
    }
    return m_tall;
}

bool ReportLayout::layOutNextPage() const
{
    if (m_complete)
        return false;
    const int page = int(m_pageFirstRow.size()) - 1;
    const double room = roomOf(page);
    double used = 0;
    m_measuredPage = page;
    m_measuredHeights.clear();
    int r = m_pageFirstRow.last();
    // A row that does not fit an empty page goes on over the pages after it, a part a page.
    if (m_pageFirstPart.last() < 0 && r < m_rowCount && rowHeight(r) > room)
        m_pageFirstPart.last() = 0;
    if (const int part = m_pageFirstPart.last(); part >= 0) {
        const TallRow &tall = tallRow(r, page - part);
        used = tall.heights.at(part);
        m_measuredHeights.append(used);
        if (part + 1 < tall.heights.size()) {
            m_pageFirstRow.append(r);
            m_pageFirstPart.append(part + 1);
            return true;
        }
        ++r;
    }
    for (; r < m_rowCount; ++r) {
        const double height = rowHeight(r);
        if (used > 0 && used + height > room) {
            m_pageFirstRow.append(r);
            m_pageFirstPart.append(-1);
            return true;
        }
        used += height;
        m_measuredHeights.append(height);
    }
    // The total follows the last row; where the last page has no room left, it takes a page.
    if (m_report.totalInFooter && used + reportFooterTwips > room && (m_pageFirstRow.size() == 1 || m_pageFirstRow.last() < m_rowCount)) {
        m_pageFirstRow.append(m_rowCount);
        m_pageFirstPart.append(-1);
        return true;
    }
    m_complete = true;
    return false;
}

bool ReportLayout::hasPage(int page) const
{
    while (m_pageFirstRow.size() <= page && layOutNextPage()) {
    }
    return page >= 0 && page < m_pageFirstRow.size();
}

int ReportLayout::pageCount() const
{
    while (layOutNextPage()) {
    }
    return int(m_pageFirstRow.size());
}

QRectF ReportLayout::headerBox(const Report::Text &t) const
{
    QRectF box(x(t.left), t.top, x(t.width), 0);
    if (t.alignRight) {
        const double needed = QFontMetricsF(fontOf(t.points, t.bold)).horizontalAdvance(t.text) + 30;
        if (needed > box.width())
            box.setLeft(box.right() - needed);
    }
    return box;
}

QPageLayout ReportLayout::pageLayout() const
{
    return ReportPdf::pageLayout(m_report);
}

std::unique_ptr<PagedDocument::Pass> ReportLayout::beginPass() const
{
    return std::make_unique<RowsPass>(m_report.rows.watch());
}

void ReportLayout::paintPage(QPainter &painter, int page) const
{
    PainterCanvas canvas(painter);
    paintPage(canvas, page);
}

void ReportLayout::paintPage(ReportCanvas &canvas, int page) const
{
    // The page's last row is known once the next page's first is, or the last page is found.
    const bool last = !hasPage(page + 1);
    const int first = m_pageFirstRow.at(page);
    const int firstPart = m_pageFirstPart.at(page);
    // A page that holds a part of a tall row ends with it when the row goes on.
    const int end = last ? m_rowCount : std::max(m_pageFirstRow.at(page + 1), firstPart >= 0 ? first + 1 : first);
    double y = 0;

    if (page == 0) {
        for (const Report::Text &t : m_report.header) {
            QRectF box = headerBox(t);
            box.setHeight(m_headerHeight - t.top);
            ReportCell(t.text, fontOf(t.points, t.bold), box.width(), false)
                .paint(canvas, box, (t.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        }
        y += m_headerHeight;
    }

    // Page header: the column texts over a rule.
    for (int i = 0; i < m_report.columns.size(); ++i) {
        const Report::Column &c = m_report.columns.at(i);
        m_headerGlyphs.at(i).paint(canvas, QRectF(x(c.left), y, x(c.width) - 30, m_pageHeaderHeight - 60), Qt::AlignBottom);
    }
    y += m_pageHeaderHeight;
    const QLineF headerRule(QPointF(x(m_report.headerRule.left), y - 30), QPointF(x(m_report.headerRule.left + m_report.headerRule.width), y - 30));
    canvas.drawLines(&headerRule, 1);

    // Detail bands.
    QVarLengthArray<QLineF, 512> lines;
    {
        GlyphBatch glyphs(canvas);
        for (int r = first; r < end; ++r) {
            const bool isPart = r == first && firstPart >= 0;
            const TallRow *tall = isPart ? &tallRow(r, page - firstPart) : nullptr;
            const double height = isPart ? tall->heights.at(firstPart) : m_measuredPage == page ? m_measuredHeights.at(r - first) : rowHeight(r);
            for (int i = 0; i < m_report.columns.size(); ++i) {
                const Report::Column &c = m_report.columns.at(i);
                const QRectF cell(x(c.left) + 30, y + kBandMargin / 2, cellWidth(c), height - kBandMargin);
                const Qt::Alignment align = (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
                if (m_report.columnLines && i > 0)
                    lines.append(QLineF(x(c.left) - 15, y, x(c.left) - 15, y + height));
                if (isPart) {
                    // A part of a value split between lines starts at the top of its cell.
                    const ReportCell &value = tall->cells.at(i);
                    const auto [from, to] = tall->parts.at(firstPart).at(i);
                    const Qt::Alignment partAlign = tall->repeated.at(i) ? align : (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    const ReportCell::Glyphs part = value.glyphs(partAlign, from, to);
                    glyphs.add(part, part.origin(cell, partAlign));
                    continue;
                }
                QHash<QString, ReportCell::Glyphs> &known = m_valueGlyphs[i];
                const QString stored = m_report.rows.value(r, i).toString();
                auto it = known.constFind(stored);
                if (it == known.constEnd()) {
                    if (known.size() >= kLaidOutTexts)
                        known.clear();
                    const ReportCell value(m_report.cell(r, i), m_detailFont, cell.width(), !c.twoLines);
                    it = known.insert(stored, value.glyphs(align));
                }
                glyphs.add(*it, it->origin(cell, align));
            }
            y += height;
            if (m_report.rowRule.width > 0)
                lines.append(QLineF(x(m_report.rowRule.left), y, x(m_report.rowRule.left + m_report.rowRule.width), y));
        }
    }
    canvas.drawLines(lines.constData(), lines.size());

    if (m_report.totalInFooter && last) {
        const QString total = m_report.totalText();
        const QFont font = fontOf(10, true);
        const double width = QFontMetricsF(font).horizontalAdvance(total) + 240;
        const QRectF frame(m_printable.width() - width, y + 120, width, reportFooterTwips - 180);
        canvas.drawRect(frame);
        ReportCell(total, font, frame.width(), true).paint(canvas, frame, Qt::AlignCenter);
    }

    // Page footer: the page number, in the values' size.
    const double footerTop = m_printable.height() - pageFooterTwips;
    const QRectF footer(x(m_report.pageNumberLeft), footerTop, x(m_report.designWidth - m_report.pageNumberLeft), pageFooterTwips);
    ReportCell(QString::number(page + 1) + m_report.pageNumberSuffix, m_detailFont, footer.width(), true)
        .paint(canvas, footer, Qt::AlignLeft | Qt::AlignVCenter);
}
