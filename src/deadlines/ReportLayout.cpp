#include "deadlines/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// Latin letters and digits from DejaVu: text copied from a PDF keeps them (the CJK font's own
// Latin glyphs lose their characters in the PDF's text); everything else from Noto CJK.
const QStringList kFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")};
const int kDetailPoints = 9;

// A font whose pixels are twips: the painter's units.
QFont fontOf(int points, bool bold = false)
{
    QFont font;
    font.setFamilies(kFamilies);
    font.setPixelSize(points * 20);
    font.setBold(bold);
    return font;
}

// A one-line field: a text that is too wide is set smaller, down to 70 %, before its end is cut.
void drawOneLine(QPainter &painter, const QRectF &cell, Qt::Alignment align, const QString &text)
{
    const QFont normal = painter.font();
    const double width = QFontMetricsF(normal).horizontalAdvance(text);
    if (width <= cell.width()) {
        painter.drawText(cell, align, text);
        return;
    }
    QFont smaller = normal;
    smaller.setPixelSize(qMax(int(normal.pixelSize() * 0.7), int(normal.pixelSize() * cell.width() / width)));
    painter.setFont(smaller);
    painter.drawText(cell, align, QFontMetricsF(smaller).elidedText(text, Qt::ElideRight, cell.width()));
    painter.setFont(normal);
}

} // namespace

ReportLayout::ReportLayout(const Report &report, const QSizeF &printable)
    : m_report(report)
    , m_printable(printable)
    , m_scale(report.designWidth > 0 ? printable.width() / report.designWidth : 1.0)
{
    const double body = printable.height() - pageHeaderTwips - pageFooterTwips;
    m_rowsPerPage = qMax(1, int(body / rowHeight()));
    m_rowsFirstPage = qMax(1, int((body - report.headerHeight) / rowHeight()));
    const int rows = int(report.rows.size());
    m_pageCount = rows <= m_rowsFirstPage ? 1 : 1 + (rows - m_rowsFirstPage + m_rowsPerPage - 1) / m_rowsPerPage;
    if (report.totalInFooter) {
        // The total follows the last row; where the last page has no room left, it takes a page.
        const int last = m_pageCount - 1;
        const double used = (last == 0 ? report.headerHeight : 0) + rowsOn(last) * rowHeight();
        if (used + reportFooterTwips > body)
            ++m_pageCount;
    }
}

int ReportLayout::rowHeight() const
{
    bool twoLines = false;
    for (const Report::Column &c : m_report.columns)
        twoLines = twoLines || c.twoLines;
    return (twoLines ? 2 : 1) * lineTwips + 90;
}

int ReportLayout::firstRowOf(int page) const
{
    return page == 0 ? 0 : m_rowsFirstPage + (page - 1) * m_rowsPerPage;
}

int ReportLayout::rowsOn(int page) const
{
    const int first = firstRowOf(page);
    const int capacity = page == 0 ? m_rowsFirstPage : m_rowsPerPage;
    return qBound(0, int(m_report.rows.size()) - first, capacity);
}

void ReportLayout::paintPage(QPainter &painter, int page) const
{
    painter.save();
    QPen thin(Qt::black);
    thin.setWidthF(8); // twips: a thin line on paper
    painter.setPen(thin);
    double y = 0;

    if (page == 0) {
        for (const Report::Text &t : m_report.header) {
            painter.setFont(fontOf(t.points, t.bold));
            const QRectF box(x(t.left), t.top, x(t.width), m_report.headerHeight - t.top);
            painter.drawText(box, (t.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, t.text);
        }
        y += m_report.headerHeight;
    }

    // Page header: the column texts over a rule.
    painter.setFont(fontOf(kDetailPoints));
    for (const Report::Column &c : m_report.columns)
        drawOneLine(painter, QRectF(x(c.left), y, x(c.width), pageHeaderTwips - 60), Qt::AlignLeft | Qt::AlignBottom, c.header);
    y += pageHeaderTwips;
    painter.drawLine(QPointF(x(m_report.headerRule.left), y - 30), QPointF(x(m_report.headerRule.left + m_report.headerRule.width), y - 30));

    // Detail bands.
    const int height = rowHeight();
    const int first = firstRowOf(page);
    for (int r = first; r < first + rowsOn(page); ++r) {
        for (int i = 0; i < m_report.columns.size(); ++i) {
            const Report::Column &c = m_report.columns.at(i);
            const QRectF cell(x(c.left) + 30, y + 45, x(c.width) - 60, height - 90);
            const Qt::Alignment align = (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
            if (c.twoLines) {
                painter.save();
                painter.setClipRect(cell);
                painter.drawText(cell, align | Qt::TextWrapAnywhere, m_report.cell(r, i));
                painter.restore();
            } else {
                drawOneLine(painter, cell, align, m_report.cell(r, i));
            }
            if (m_report.columnLines && i > 0)
                painter.drawLine(QPointF(x(c.left) - 15, y), QPointF(x(c.left) - 15, y + height));
        }
        y += height;
        if (m_report.rowRule.width > 0)
            painter.drawLine(QPointF(x(m_report.rowRule.left), y), QPointF(x(m_report.rowRule.left + m_report.rowRule.width), y));
    }

    if (m_report.totalInFooter && page == m_pageCount - 1) {
        const QString total = QStringLiteral("対象合計件数：%1").arg(m_report.rows.size());
        painter.setFont(fontOf(10, true));
        const double width = QFontMetricsF(painter.font()).horizontalAdvance(total) + 240;
        const QRectF frame(m_printable.width() - width, y + 120, width, reportFooterTwips - 180);
        painter.drawRect(frame);
        painter.drawText(frame, Qt::AlignCenter, total);
    }

    // Page footer: the page number.
    painter.setFont(fontOf(kDetailPoints));
    const double footerTop = m_printable.height() - pageFooterTwips;
    painter.drawText(QRectF(x(m_report.pageNumberLeft), footerTop, x(m_report.designWidth - m_report.pageNumberLeft), pageFooterTwips),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(page + 1) + m_report.pageNumberSuffix);
    painter.restore();
}
