/*
 * Helpers shared by the list grids of the settings pages. setUp makes a table read-only with
 * single whole-row selection. fill rebuilds its rows from a row-text callback. layOutPage stacks
 * the grid, the fields and the buttons, and selectedRow reads the selection back.
 */
#include "shell/gui/settings/listgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ListGrid {

void setUp(QTableWidget *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    // The row height is one text line plus 6 pixels, which fits because word wrap is off.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

void fill(QTableWidget *grid, int rows, const std::function<QStringList(int row)> &rowTexts, int select)
{
    // Signals stay blocked while the rows are rebuilt, so selection handlers do not run for each
    // intermediate state.
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QStringList texts = rowTexts(row);
        // A row with fewer texts than columns gives empty cells, because texts.value(c) is empty
        // past the end of the list.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(texts.value(c)));
    }
    // Each column as wide as its widest text, so that names and connections read whole.
    grid->resizeColumnsToContents();
    // select is clamped into 0..rows-1: 7 with 3 rows selects row 2, and -1 selects row 0.
    grid->selectRow(std::clamp(select, 0, rows - 1));
}

void layOutPage(QWidget *page, QTableWidget *grid, QLayout *fields, const QList<QWidget *> &buttons)
{
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QWidget *button : buttons)
        buttonRow->addWidget(button);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttonRow);
}

int selectedRow(const QTableWidget *grid)
{
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    // No selection reads as row 0, the same row that a select of 0 or less gives in fill.
    return rows.isEmpty() ? 0 : rows.constFirst().row();
}

} // namespace ListGrid
