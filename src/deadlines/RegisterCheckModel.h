#pragma once

#include "deadlines/RegisterCheck.h"

#include <QAbstractTableModel>

// The findings of a register check as a grid shows them: one row each, the cells of
// RegisterCheck::cells. A whole register may give a hundred thousand rows: they are kept once
// and read as the grid draws them.
class RegisterCheckModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RegisterCheckModel(QObject *parent = nullptr);

    void setFindings(QList<RegisterCheck::Finding> findings);
    const QList<RegisterCheck::Finding> &findings() const { return m_findings; }
    // The findings as a CSV file, names first.
    QByteArray csv() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RegisterCheck::Finding> m_findings;
};
