/*
 * Wraps a table view around an EventListModel, styled by GridLook with a GridHeader, and turns
 * view events into row-based signals: header clicks, double-clicks on valid cells, and current-row
 * changes sent as -1 when nothing is current. Column widths pass straight through to the
 * ColumnFitter attached to the view.
 */
#include "online/gui/eventlistgrid.h"

#include "online/gui/eventlistmodel.h"
#include "views/gui/columnfitter.h"
#include "views/gui/gridheader.h"
#include "views/gui/gridlook.h"

#include <QItemSelectionModel>

EventListGrid::EventListGrid(EventListModel *model, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_header(new GridHeader(this))
{
    GridLook::apply(*this, m_header, model);
    m_fitter = ColumnFitter::of(this);

    connect(m_header, &QHeaderView::sectionClicked, this, &EventListGrid::headerClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowDoubleClicked(index.row());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
}

void EventListGrid::makeCurrent(int row)
{
    // A row outside 0 to rowCount() - 1, such as -1 or a row of a list that has shrunk, only
    // clears the selection and leaves the current index as it is.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<int> EventListGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives rows in selection order, for example 5 then 2 after an upward
    // shift-click; sorting gives 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

ColumnWidths EventListGrid::columnWidths() const
{
    return m_fitter->widths();
}

void EventListGrid::setColumnWidths(const ColumnWidths &widths)
{
    m_fitter->setWidths(widths);
}
