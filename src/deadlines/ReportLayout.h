#pragma once

#include "deadlines/Report.h"

#include <QSizeF>

class QPainter;

// Lays a report out on pages of a printable size and paints any page on its own, so that a
// preview shows its first page without laying out the rest. Rows have one height in a report,
// which makes the page of every row a matter of arithmetic.
class ReportLayout
{
public:
    // printable: the printable area of a page, in twips.
    ReportLayout(const Report &report, const QSizeF &printable);

    int pageCount() const { return m_pageCount; }
    // The painter's units must be twips (scale it by dpi / 1440) with the origin at the
    // printable area's top left; page counts from 0.
    void paintPage(QPainter &painter, int page) const;

    // Twips of the sections; they follow from the fonts' sizes in points.
    static constexpr int lineTwips = 270;     // one line of 9 pt text
    static constexpr int pageHeaderTwips = 420;
    static constexpr int pageFooterTwips = 420;
    static constexpr int reportFooterTwips = 600;

private:
    int rowHeight() const;
    int firstRowOf(int page) const;
    int rowsOn(int page) const;
    double x(int twips) const { return twips * m_scale; }

    const Report &m_report;
    QSizeF m_printable;
    double m_scale;
    int m_rowsFirstPage = 1;
    int m_rowsPerPage = 1;
    int m_pageCount = 1;
};
