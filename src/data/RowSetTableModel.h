#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <functional>

class RowSet;

// Shows a row set in a grid. Cells are edited in place only while editing is allowed, and never
// those of a row that another desk deleted.
class RowSetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowSetTableModel(QObject *parent = nullptr);

    void setRowSet(RowSet *rows);
    RowSet *rowSet() const;
    void setEditable(bool editable);
    // Columns whose cells are drawn centred (by position).
    void setCentredColumns(const QList<int> &columns) { m_centred = columns; }
    // Columns that are never edited in place (identities and links), by name.
    void setReadOnlyColumns(const QStringList &columns) { m_readOnly = columns; }
    // A column after the row set's own, its cells worked out from each row (never edited).
    using ComputedCell = std::function<QString(const RowSet &rows, int row)>;
    void setComputedColumn(const QString &name, ComputedCell cell);
    // What a row that another desk deleted shows in its cells.
    static QString deletedElsewhere() { return QStringLiteral("（他の端末で削除されました）"); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isCellEditable(const QModelIndex &index) const;
    int storedColumnCount() const;

    QPointer<RowSet> m_rows;
    bool m_editable = false;
    QList<int> m_centred;
    QStringList m_readOnly;
    QString m_computedName;
    ComputedCell m_computedCell;
};
