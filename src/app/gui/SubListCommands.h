#pragma once

#include <QString>

#include <functional>

class QWidget;
class RowSet;
class SubLists;

// The commands of the main window's sub-list tabs: a new intermediate-processing entry and a
// new annuity payment for the application shown. Each dialog is opened only once what was
// changed in its grid has been written, and the grid is read again after the dialog stored.
class SubListCommands
{
public:
    // The record the commands add to: the text of its boxes by column, and whether it is an
    // application that can take entries (not a row another desk deleted).
    struct Record
    {
        std::function<QString(const QString &column)> text;
        std::function<bool()> isApplication;
    };

    SubListCommands(QWidget *window, SubLists &subLists, Record record);

    void addIntermediateEntry();
    void addAnnuityPayment();

private:
    bool requireDocketNumber() const;
    QString docket() const;
    bool storePendingEntries(RowSet *entries) const;

    QWidget *m_window;
    SubLists &m_subLists;
    Record m_record;
};
