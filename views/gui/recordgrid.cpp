/*
 * A table view over a RecordTableModel with the shared grid look, a ColumnFitter for its widths
 * and a GridHeader for the sort mark. Header clicks and column drags become signals in visual
 * positions for the owner. Rows whose model position is 0 or less never raise a double click and
 * never appear in the selection list.
 */
#include "views/gui/recordgrid.h"

#include "views/gui/columnfitter.h"
#include "views/gui/gridheader.h"
#include "views/gui/gridlook.h"
#include "views/recordtablemodel.h"

#include <QSignalBlocker>

RecordGrid::RecordGrid(RecordTableModel *model, bool movableColumns, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_header(new GridHeader(this))
{
    GridLook::apply(*this, m_header, model);
    m_fitter = ColumnFitter::of(this);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(true);
    setTabKeyNavigation(false);
    m_header->setSectionsMovable(movableColumns);

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        Q_EMIT headerClicked(m_header->visualIndex(logical));
    });
    // The column order lives in the file view layout: a drag is undone in the
    // header at once and reported, and the owner rebuilds the columns.
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // moveSection emits sectionMoved itself, so the flag stops the undo from being undone and
        // reported a second time.
        if (m_undoingMove)
            return;
        m_undoingMove = true;
        m_header->moveSection(to, from);
        m_undoingMove = false;
        Q_EMIT columnMoved(from, to);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_model->positionAt(index.row()) > 0)
            Q_EMIT rowDoubleClicked(index.row());
    });
}

QList<int> RecordGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList indexes = selectionModel()->selectedRows();
    for (const QModelIndex &index : indexes) {
        if (m_model->positionAt(index.row()) > 0)
            rows.append(index.row());
    }
    // The selection model returns rows in selection order, so they are sorted ascending before
    // they go out.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecordGrid::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    // The current column is kept but clamped to the last column; a model with no columns clamps it
    // to 0.
    const QModelIndex target = m_model->index(row, std::min(column, std::max(m_model->columnCount() - 1, 0)));
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

int RecordGrid::currentPosition() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->positionAt(current.row()) : 0;
}

ColumnWidths RecordGrid::columnWidths() const
{
    return m_fitter->widths();
}

void RecordGrid::setColumnWidths(const ColumnWidths &widths)
{
    m_fitter->setWidths(widths);
}
