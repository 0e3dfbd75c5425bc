#include "data/RowSetTableModel.h"

#include "data/RowSet.h"
#include "data/ValueText.h"

#include <QColor>

RowSetTableModel::RowSetTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RowSetTableModel::setRowSet(RowSet *rows)
{
    beginResetModel();
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = rows;
    if (m_rows) {
        connect(m_rows, &RowSet::rowsReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(m_rows, &RowSet::rowInserted, this, [this](int row) {
            beginInsertRows(QModelIndex(), row, row);
            endInsertRows();
        });
        connect(m_rows, &RowSet::rowRemoved, this, [this](int row) {
            beginRemoveRows(QModelIndex(), row, row);
            endRemoveRows();
        });
        connect(m_rows, &RowSet::valueChanged, this, [this](int row, int column) {
            emit dataChanged(index(row, column), index(row, column));
        });
        connect(m_rows, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

void RowSetTableModel::setEditable(bool editable)
{
    m_editable = editable;
}

int RowSetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->count();
}

void RowSetTableModel::setComputedColumn(const QString &name, ComputedCell cell)
{
    beginResetModel();
    m_computedName = name;
    m_computedCell = std::move(cell);
    endResetModel();
}

int RowSetTableModel::storedColumnCount() const
{
    return m_rows ? int(m_rows->columns().size()) : 0;
}

int RowSetTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return storedColumnCount() + (m_computedCell ? 1 : 0);
}

QVariant RowSetTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_rows || !index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole && m_centred.contains(index.column()))
        return int(Qt::AlignCenter);
    // A row that another desk deleted has no values to show: it says what became of it, in
    // whichever of its columns are shown.
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && m_rows->isGone(index.row()))
        return deletedElsewhere();
    if (role == Qt::ForegroundRole && m_rows->isGone(index.row()))
        return QColor(Qt::darkGray);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (index.column() >= storedColumnCount())
        return m_computedCell(*m_rows, index.row());
    return ValueText::display(m_rows->columns().at(index.column()), m_rows->valueAt(index.row(), index.column()));
}

bool RowSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_rows || !isCellEditable(index) || role != Qt::EditRole)
        return false;
    if (data(index, Qt::EditRole).toString() == value.toString())
        return true;
    m_rows->setValueAt(index.row(), index.column(), value.toString());
    return true;
}

QVariant RowSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rows)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= storedColumnCount() ? m_computedName : m_rows->columns().value(section);
    return QVariant();
}

Qt::ItemFlags RowSetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isCellEditable(index))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RowSetTableModel::isCellEditable(const QModelIndex &index) const
{
    return m_editable && m_rows && index.isValid() && index.column() < storedColumnCount()
        && !m_readOnly.contains(m_rows->columns().value(index.column())) && !m_rows->isGone(index.row());
}

RowSet *RowSetTableModel::rowSet() const
{
    return m_rows;
}
