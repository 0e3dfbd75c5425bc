#pragma once

#include "deadlines/Report.h"
#include "deadlines/ReportCell.h"
#include "pdf/PagedDocument.h"

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QVector>

class QPainter;
class ReportCanvas;

// Lays a report out on pages of a printable size and paints any page on its own. Every value
// is printed whole: a row is as tall as its fullest cell needs (ReportCell), and the report
// header as tall as its texts. Each role has one type size, chosen so that its texts fit: the
// page-header texts one, the values another (small enough for the dates of the narrowest date
// column), the texts of the report header their own.
//
// Pages are laid out as they are asked for: a page's first row is known once the pages before
// it are, found by walking the rows from the first, so that the first page of a long report
// shows before its last row has been looked at. Only the first row of each page is kept.
//
// As a document of pages it is written and printed in the report's page layout (ReportPdf), and
// a page whose rows cannot be read is not kept; nor is any page of a report whose rows were not
// all copied.
class ReportLayout : public PagedDocument
{
public:
    // printable: the printable area of a page, in twips.
    ReportLayout(const Report &report, const QSizeF &printable);

    // Whether the report has the page (counted from 0); lays out the pages up to it.
    bool hasPage(int page) const override;
    // Lays out every page: walks every row, measuring only.
    int pageCount() const;
    // The pages laid out so far, and whether the last of them is the report's last.
    int pagesLaidOut() const { return int(m_pageFirstRow.size()); }
    // The first row of a page laid out (the row count for a last page that holds the total alone).
    int firstRowOf(int page) const { return m_pageFirstRow.at(page); }
    bool isComplete() const { return m_complete; }
    // Paints a page (counted from 0; it must exist) on the canvas.
    void paintPage(ReportCanvas &canvas, int page) const override;
    // The same on a painter whose units are twips (scaled by dpi / 1440), with the origin at the
    // printable area's top left.
    void paintPage(QPainter &painter, int page) const;

    QPageLayout pageLayout() const override;
    QString unreadable() const override { return m_report.unreadRows; }
    std::unique_ptr<Pass> beginPass() const override;

    // The reports' font at a size in points, its pixels being twips (the painter's units).
    static QFont fontOf(int points, bool bold = false);

    // Twips of the sections; they follow from the fonts' sizes in points.
    static constexpr int lineTwips = 270;     // one line of 9 pt text
    static constexpr int pageHeaderTwips = 420;
    static constexpr int pageFooterTwips = 420;
    static constexpr int reportFooterTwips = 600;

    // The twips a row of the details takes: its tallest cell's, and at least its lines'.
    double rowHeight(int row) const;

private:
    double x(int twips) const { return twips * m_scale; }
    // The room inside a column's cells.
    double cellWidth(const Report::Column &column) const { return x(column.width) - 60; }
    // A report-header text's box: a right-aligned one reaches further left when its text needs it.
    QRectF headerBox(const Report::Text &text) const;
    // Lays out the next page; false when the last is laid out already.
    bool layOutNextPage() const;
    // The room for rows on a page.
    double roomOf(int page) const;
    // A row too tall for an empty page, split into parts of a page each. For each part, the
    // lines of each column's cell it shows.
    struct TallRow
    {
        int row = -1;
        int firstPage = -1; // where its first part is
        QList<ReportCell> cells;
        QList<bool> repeated; // a cell that fits a part is shown whole on each
        QList<QList<std::pair<int, int>>> parts;
        QList<double> heights; // of the parts' bands
    };
    const TallRow &tallRow(int row, int firstPage) const;
    bool fitsAtOnce(const QString &text, const Report::Column &column) const;

    const Report &m_report;
    QSizeF m_printable;
    double m_scale;
    QFont m_detailFont;
    QFont m_pageHeaderFont;
    double m_headerHeight = 0;     // the report header on the first page
    double m_pageHeaderHeight = pageHeaderTwips;
    double m_leastRowHeight = 0;
    QList<bool> m_dateColumn;
    int m_rowCount = 0;            // read once: the rows' count is fixed while the report is open

    // What is laid out so far: the first row of each page (a last page may hold the total
    // alone), and whether the last page is among them.
    mutable QVector<int> m_pageFirstRow;
    // The part of a tall row that a page begins with; -1 for a page that begins with a whole row.
    mutable QVector<int> m_pageFirstPart;
    // The tall row laid out last.
    mutable TallRow m_tall;
    mutable bool m_complete = false;
    // The heights of the rows of the page laid out last: the page that is painted next.
    mutable int m_measuredPage = -1;
    mutable QVector<double> m_measuredHeights;
    // Measurements that repeat over a register: each character's advance, and the height of
    // each text that does not fit at once, by column; cleared when they grow large, so that
    // a register of unique long values does not fill the memory.
    mutable QHash<char16_t, double> m_advances;
    mutable QList<QHash<QString, double>> m_measured;
    // The glyphs of the page-header texts, and of the values by column as they are stored
    // (cleared as above when they grow large); the values repeat over a register.
    QList<ReportCell::Glyphs> m_headerGlyphs;
    mutable QList<QHash<QString, ReportCell::Glyphs>> m_valueGlyphs;
};
