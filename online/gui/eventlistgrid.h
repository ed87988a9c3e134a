#pragma once

#include "views/columnwidths.h"

#include <QList>
#include <QTableView>

class ColumnFitter;
class EventListModel;
class GridHeader;

// The grid of the history or the battery page, drawn like the record grids:
// whole-row selection, fixed row height, a sort mark in the sorted column.
class EventListGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventListGrid)

public:
    explicit EventListGrid(EventListModel *model, QWidget *parent = nullptr);

    EventListModel *listModel() const { return m_model; }
    GridHeader *gridHeader() const { return m_header; }

    // Makes row current (and the only selected row); -1 clears the selection.
    void makeCurrent(int row);
    // The selected rows from top to bottom.
    QList<int> selectedRows() const;

    // Stored and dragged widths, also of user columns not shown now; none for
    // columns that fit their content.
    ColumnWidths columnWidths() const;
    void setColumnWidths(const ColumnWidths &widths);

Q_SIGNALS:
    void headerClicked(int column);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);

private:
    EventListModel *m_model;
    GridHeader *m_header;
    ColumnFitter *m_fitter;
};
