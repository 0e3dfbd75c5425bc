#pragma once

#include "deadlines/DeadlineKind.h"
#include "deadlines/ReportRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class RowSet;

// A printed report: its sections as data, in twips from the left edge of the printable area.
// Only the order of the columns and their proportions are fixed; the painter scales the
// widths to the page.
struct Report
{
    struct Column
    {
        QString field;      // the row's column
        QString header;     // the page-header text above it
        int left = 0;       // twips
        int width = 0;      // twips
        bool twoLines = false; // wraps into a second line instead of clipping
        bool centred = false;
        // A stored deadline on a day the patent office is closed gets its legal deadline on a
        // second line: the fixed layouts have no room for a column of its own.
        bool legalDeadlineBelow = false;
    };
    // A text of the report header.
    struct Text
    {
        QString text;
        int left = 0;
        int top = 0;        // twips from the top of the report header
        int width = 0;
        int points = 10;
        bool bold = false;
        bool alignRight = false;
    };
    struct Rule
    {
        int left = 0;
        int width = 0;
    };

    QString name;            // DataReport1 … DataReport6
    QString title;
    bool landscape = false;
    int designWidth = 0;     // twips the columns are laid out across
    QList<Text> header;      // title, description, date …
    int headerHeight = 0;    // twips
    QList<Column> columns;
    Rule headerRule;         // under the page-header texts
    Rule rowRule;            // under every row; empty width: none
    bool columnLines = false;
    // Page number: at pageNumberLeft, followed by pageNumberSuffix.
    int pageNumberLeft = 0;
    QString pageNumberSuffix;
    // Report footer "対象合計件数：N" at the right, in a frame.
    bool totalInFooter = false;

    // The rows' values, one a column, read where they are kept; their texts are made only for
    // the pages that are painted, so that a long report shows its first page at once.
    ReportRows rows;
    // Why the rows a report copies from its list could not all be read; empty when they were.
    // Such a report is neither shown nor written: its rows would be missing or empty.
    QString unreadRows;
    QString cell(int row, int column) const;
    // The report footer's text.
    QString totalText() const;

    // The frame of a portrait list under a description (a simple report's): title, description
    // and date in the report header, a rule under the page header and under each row, lines
    // between the columns, the page number at the right.
    static Report simpleFrame(const QString &name, const QString &title, const QString &description, const QDate &today);
    // The three simple reports: the kind's list as shown (none: a report without rows), under
    // the deadline search's description.
    static Report simple(DeadlineKind kind, const RowSet *list, const QString &description, const QDate &today);
    // The detailed reports over rows of their own (RowSet::snapshot of the selection).
    static Report detailedExamination(std::shared_ptr<const RowSet> rows, const QString &applicantLine, const QString &periodLine, const QDate &today);
    static Report detailedAnnuity(std::shared_ptr<const RowSet> rows, const QString &paidStateLine, const QString &conditionLine, const QDate &today);

private:
    QStringList fields() const;
};
