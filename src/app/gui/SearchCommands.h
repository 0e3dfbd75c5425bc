#pragma once

#include "deadlines/DetailedReportFlow.h"
#include "search/FieldSearch.h"
#include "search/KeywordMemory.h"

#include <QString>

#include <functional>

class ExtractionStep;
class QWidget;
class Selection;

// The main window's search commands over its selection: the full-text search of the
// specifications, the field search, the sort, the specification preview and the detailed
// deadline report with its stages of field search.
class SearchCommands
{
public:
    // What the commands ask of the window they run in.
    struct Window
    {
        QWidget *widget = nullptr;
        // The record's pending changes are stored first; false when that was refused.
        std::function<bool()> leaveRecord;
        // A deadline list that is up is given up first, when the user agrees.
        std::function<bool()> releaseDeadlineList;
        std::function<void()> showAll;     // all applications again
        std::function<void()> showCurrent; // the current application, its sub-lists and state
        std::function<void()> showCounts;
        std::function<void()> showSorted;  // the selection in its new order
        std::function<QString(const QString &column)> boxText;
    };

    SearchCommands(Selection &selection, QString keywordHistory, Window window);

    void searchSpecifications();
    void openExtraction();
    void openSort();
    void openPreview();
    void openDetailedReport();

private:
    void runExtractionStep(const ExtractionStep &step);
    // The report of the detailed flow, once its stages are done; closing it returns to all
    // applications.
    void Deadline_report();

    Selection &m_selection;
    QString m_keywordHistory;
    Window m_window;
    KeywordMemory m_keywords;
    FieldSearch m_fieldSearch;
    DetailedReportFlow m_detailedReport;
};
