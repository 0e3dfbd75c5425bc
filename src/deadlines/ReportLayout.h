#pragma once

#include "deadlines/Report.h"

#include <QFont>
#include <QSizeF>
#include <QVector>

class QPainter;

// Lays a report out on pages of a printable size and paints any page on its own. Every value
// is printed whole: a row is as tall as its fullest cell needs (ReportCell), and the report
// header as tall as its texts. Each role has one type size, chosen so that its texts fit: the
// page-header texts one, the values another (small enough for the dates of the narrowest date
// column), the texts of the report header their own.
class ReportLayout
{
public:
    // printable: the printable area of a page, in twips.
    ReportLayout(const Report &report, const QSizeF &printable);

    int pageCount() const { return m_pageCount; }
    // The painter's units must be twips (scale it by dpi / 1440) with the origin at the
    // printable area's top left; page counts from 0.
    void paintPage(QPainter &painter, int page) const;

    // The reports' font at a size in points, its pixels being twips (the painter's units).
    static QFont fontOf(int points, bool bold = false);

    // Twips of the sections; they follow from the fonts' sizes in points.
    static constexpr int lineTwips = 270;     // one line of 9 pt text
    static constexpr int pageHeaderTwips = 420;
    static constexpr int pageFooterTwips = 420;
    static constexpr int reportFooterTwips = 600;

    // The sizes chosen for the roles, in twips.
    int detailPixelSize() const { return m_detailFont.pixelSize(); }
    int pageHeaderPixelSize() const { return m_pageHeaderFont.pixelSize(); }
    double rowHeight(int row) const { return m_rowHeights.at(row); }

private:
    double x(int twips) const { return twips * m_scale; }
    // The room inside a column's cells.
    double cellWidth(const Report::Column &column) const { return x(column.width) - 60; }
    // A report-header text's box: a right-aligned one reaches further left when its text needs it.
    QRectF headerBox(const Report::Text &text) const;
    int rowsOn(int page) const;

    const Report &m_report;
    QSizeF m_printable;
    double m_scale;
    QFont m_detailFont;
    QFont m_pageHeaderFont;
    double m_headerHeight = 0;     // the report header on the first page
    double m_pageHeaderHeight = pageHeaderTwips;
    QVector<double> m_rowHeights;
    QVector<int> m_pageFirstRow;   // the first row of each page; a last page may hold the total alone
    int m_pageCount = 1;
};
