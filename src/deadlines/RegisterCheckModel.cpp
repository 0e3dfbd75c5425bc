#include "deadlines/RegisterCheckModel.h"

#include "common/CsvText.h"

RegisterCheckModel::RegisterCheckModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RegisterCheckModel::setFindings(QList<RegisterCheck::Finding> findings)
{
    beginResetModel();
    m_findings = std::move(findings);
    endResetModel();
}

QByteArray RegisterCheckModel::csv() const
{
    CsvText csv;
    csv.addLine(RegisterCheck::columns());
    for (const RegisterCheck::Finding &finding : m_findings)
        csv.addLine(RegisterCheck::cells(finding));
    return csv.bytes();
}

int RegisterCheckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_findings.size());
}

int RegisterCheckModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(RegisterCheck::columns().size());
}

QVariant RegisterCheckModel::data(const QModelIndex &index, int role) const
{
    // A long reason is cut at the grid's edge: pointing at it shows it whole.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return RegisterCheck::cells(m_findings.at(index.row())).value(index.column());
}

QVariant RegisterCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return RegisterCheck::columns().value(section);
}
