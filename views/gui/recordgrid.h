#pragma once

#include "views/columnwidths.h"

#include <QList>
#include <QTableView>

class ColumnFitter;
class GridHeader;
class RecordTableModel;

// A read-only record grid (memory view or file view): whole-row selection,
// 20-pixel rows, resizable columns and, in the file view, movable columns
// whose moves are handed to the owner instead of being kept by the header.
class RecordGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordGrid)

public:
    RecordGrid(RecordTableModel *model, bool movableColumns, QWidget *parent = nullptr);

    RecordTableModel *recordModel() const { return m_model; }
    GridHeader *gridHeader() const { return m_header; }

    // Selected rows, top to bottom; the blank row of an empty view is never one.
    QList<int> selectedRows() const;
    void selectRow(int row);
    // Memory position of the current row, or 0.
    int currentPosition() const;

    // Stored and dragged widths; none for columns that fit their content.
    ColumnWidths columnWidths() const;
    void setColumnWidths(const ColumnWidths &widths);

Q_SIGNALS:
    // The user clicked a header section (press and release without a move).
    void headerClicked(int column);
    // The user dragged the header of display column from onto column to.
    void columnMoved(int from, int to);
    // A double-click on a data row.
    void rowDoubleClicked(int row);

private:
    RecordTableModel *m_model;
    GridHeader *m_header;
    ColumnFitter *m_fitter;
    bool m_undoingMove = false;
};
