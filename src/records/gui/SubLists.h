#pragma once

#include "records/gui/RecordView.h"

#include <QObject>
#include <memory>

class RowSet;
class RowSetTableModel;

// The intermediate-processing and annuity lists of the current application with their
// next-deadline labels. Changes made in the grids wait until the record is stored or
// cancelled; while editing, Del deletes the grid's current row.
class SubLists : public QObject
{
    Q_OBJECT

public:
    explicit SubLists(RecordView &view, QObject *parent = nullptr);
    ~SubLists() override;

    // Ext_chukan and Ext_nenkin: reload for a docket number.
    void loadIntermediate(const QString &docket);
    void loadAnnuities(const QString &docket);

    void setEditable(bool editable);
    RowSet *intermediate() const { return m_intermediate.get(); }
    RowSet *annuities() const { return m_annuities.get(); }
    // The annuity row with the latest due date, or 0.
    qint64 currentAnnuityKey() const { return m_currentAnnuityKey; }
    // The next open annuity's due date of the loaded docket, as its label shows it.
    const QString &nextAnnuityDue() const { return m_nextAnnuityDue; }

private:
    std::unique_ptr<RowSet> open(const QString &statement, const QString &table, const QString &docket);
    void show(RecordView::SubList list, RowSetTableModel *model, RowSet *rows);
    void removeRow(RecordView::SubList list, int row);

    RecordView &m_view;
    std::unique_ptr<RowSet> m_intermediate;
    std::unique_ptr<RowSet> m_annuities;
    RowSetTableModel *m_intermediateModel;
    RowSetTableModel *m_annuityModel;
    qint64 m_currentAnnuityKey = 0;
    QString m_nextAnnuityDue;
    bool m_editable = false;
};
