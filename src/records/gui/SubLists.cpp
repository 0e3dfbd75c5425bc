#include "records/gui/SubLists.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTableModel.h"
#include "data/Schema.h"
#include "records/NextDeadlines.h"

namespace {

struct GridColumn
{
    int widthTwips; // 0: hidden
    bool centred;
};

const QList<GridColumn> kIntermediateColumns = {{1900, false}, {1200, true}, {1200, true}, {1950, false}, {1200, true}, {0, false}};
const QList<GridColumn> kAnnuityColumns = {{800, true}, {1000, true}, {1400, true}, {1800, true}, {2050, true}, {0, false}};

QList<int> centredOf(const QList<GridColumn> &columns)
{
    QList<int> centred;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].centred)
            centred.append(i);
    }
    return centred;
}

QList<int> widthsOf(const QList<GridColumn> &columns)
{
    QList<int> widths;
    for (const GridColumn &column : columns)
        widths.append(column.widthTwips);
    return widths;
}

} // namespace

SubLists::SubLists(RecordView &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_intermediateModel(new RowSetTableModel(this))
    , m_annuityModel(new RowSetTableModel(this))
{
    m_intermediateModel->setCentredColumns(centredOf(kIntermediateColumns));
    m_annuityModel->setCentredColumns(centredOf(kAnnuityColumns));
    // The link to the application and the annuity row's own number are not the user's to change.
    m_intermediateModel->setReadOnlyColumns({QStringLiteral("整理番号")});
    m_annuityModel->setReadOnlyColumns({QStringLiteral("ID"), QStringLiteral("整理番号")});
    m_view.setSubListModels(m_intermediateModel, m_annuityModel);
    connect(&m_view, &RecordView::subListRowRemovalRequested, this, &SubLists::removeRow);
    setEditable(false);
}

SubLists::~SubLists()
{
    // The models let go of the row sets before these are destroyed.
    m_intermediateModel->setRowSet(nullptr);
    m_annuityModel->setRowSet(nullptr);
}

std::unique_ptr<RowSet> SubLists::open(const QString &statement, const QString &table, const QString &docket)
{
    RowSet::Source source;
    source.statement = statement;
    source.table = table;
    // An application without a docket number has no sub-rows, whatever rows lack one too.
    source.parameters = {docket.isEmpty() ? QVariant() : QVariant(docket)};
    QString error;
    std::unique_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
    if (!rows) {
        UiServices::messages().warn(QStringLiteral("「%1」を読み込めませんでした。\n%2").arg(table, error));
        return nullptr;
    }
    rows->setBatch(true);
    return rows;
}

void SubLists::show(RecordView::SubList list, RowSetTableModel *model, RowSet *rows)
{
    model->setRowSet(rows);
    model->setEditable(m_editable);
    const bool intermediate = list == RecordView::SubList::Intermediate;
    m_view.showSubList(list, widthsOf(intermediate ? kIntermediateColumns : kAnnuityColumns),
                       rows && rows->hasCurrent() ? rows->position() : -1);
}

void SubLists::loadIntermediate(const QString &docket)
{
    m_view.showNextIntermediate(QString(), QString());
    std::unique_ptr<RowSet> rows = open(NextDeadlines::intermediateStatement(), Schema::intermediate, docket);
    if (rows) {
        const NextDeadlines::Intermediate next = NextDeadlines::ofIntermediate(*rows);
        m_view.showNextIntermediate(next.deadline, next.content);
    }
    show(RecordView::SubList::Intermediate, m_intermediateModel, rows.get());
    m_intermediate = std::move(rows);
}

void SubLists::loadAnnuities(const QString &docket)
{
    m_nextAnnuityDue.clear();
    m_currentAnnuityKey = 0;
    std::unique_ptr<RowSet> rows = open(NextDeadlines::annuityStatement(), Schema::annuities, docket);
    if (rows) {
        const NextDeadlines::Annuity next = NextDeadlines::ofAnnuities(*rows);
        m_nextAnnuityDue = next.dueDate;
        m_currentAnnuityKey = next.currentRowKey;
    }
    m_view.showNextAnnuityDue(m_nextAnnuityDue);
    show(RecordView::SubList::Annuities, m_annuityModel, rows.get());
    m_annuities = std::move(rows);
}

void SubLists::setEditable(bool editable)
{
    m_editable = editable;
    for (RowSetTableModel *model : {m_intermediateModel, m_annuityModel})
        model->setEditable(editable);
    m_view.setSubListsEditable(editable);
}

void SubLists::removeRow(RecordView::SubList list, int row)
{
    RowSet *rows = list == RecordView::SubList::Intermediate ? m_intermediate.get() : m_annuities.get();
    QString error;
    if (rows && !rows->removeAt(row, &error))
        UiServices::messages().warn(error);
}
