#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLayout;
class QTableWidget;

// The small read-only grids of the settings pages (profiles, accounts): whole
// rows selected one at a time, a row always selected, texts filled row by row.
namespace ListGrid {

void setUp(QTableWidget *grid);
// Fills rows rows from rowTexts and selects select (clamped) without signalling;
// the caller loads the fields of the selected row itself.
void fill(QTableWidget *grid, int rows, const std::function<QStringList(int row)> &rowTexts, int select);
// The page: the grid on top, the fields below it, the buttons at the bottom right.
void layOutPage(QWidget *page, QTableWidget *grid, QLayout *fields, const QList<QWidget *> &buttons);
// The selected row; 0 when none is.
int selectedRow(const QTableWidget *grid);

// Gives a widget its object name and returns it.
template <typename T>
T *named(T *widget, const char *name)
{
    static_cast<QWidget *>(widget)->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace ListGrid
