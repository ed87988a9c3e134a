// The monitoring page: the heights of its parts, dragging the group captions
// and the column widths (columns without a stored width fit their content).
#include "monitor/gui/monitorpage.h"

#include "monitor/gui/eventgroup.h"
#include "views/gui/columnfitter.h"

#include <QFrame>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

namespace {

constexpr int kLineInset = 20;

} // namespace

void MonitorPage::setHeights(const GroupHeights &heights)
{
    m_heights = heights;
    m_heights.active = std::max(m_heights.active, GroupHeights::kGroupMinimum);
    m_heights.deactive = std::max(m_heights.deactive, GroupHeights::kGroupMinimum);
    applyHeights();
}

void MonitorPage::applyHeights()
{
    m_activeGroup->setFixedHeight(m_heights.active);
    m_deactiveGroup->setFixedHeight(m_heights.deactive);
}

void MonitorPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // When the page shrinks the groups give way, so that the grid keeps its least height.
    GroupHeights h = m_heights;
    h.grid = GroupHeights::kGridMinimum;
    const GroupHeights fitted = h.fittedTo(event->size().height() + GroupHeights::kPageMargin);
    if (fitted.active != m_heights.active || fitted.deactive != m_heights.deactive) {
        m_heights.active = fitted.active;
        m_heights.deactive = fitted.deactive;
        applyHeights();
    }
}

void MonitorPage::startDrag(int globalY)
{
    m_dragStart = globalY;
    const int width = m_mainWindow ? m_mainWindow->width() - 2 * kLineInset : this->width() - 2 * kLineInset;
    m_dragLine->setGeometry(kLineInset, mapFromGlobal(QPoint(0, globalY)).y(), std::max(width, 1), 1);
    m_dragLine->show();
    m_dragLine->raise();
}

void MonitorPage::followDrag(int globalY)
{
    m_dragLine->move(kLineInset, mapFromGlobal(QPoint(0, globalY)).y());
}

void MonitorPage::endDrag(EventList list, int globalY)
{
    m_dragLine->hide();
    const int dy = globalY - m_dragStart;
    GroupHeights h = m_heights;
    h.grid = m_grid->height();
    h = list == EventList::Activating ? h.draggedActive(dy) : h.draggedDeactive(dy);
    m_heights.active = h.active;
    m_heights.deactive = h.deactive;
    applyHeights();
}

QTableView *MonitorPage::gridOf(int grid) const
{
    return grid == 0 ? m_grid : group(grid == 1 ? EventList::Activating : EventList::Deactivating)->grid();
}

ColumnWidths MonitorPage::columnWidths(int grid) const
{
    return ColumnFitter::of(gridOf(grid))->widths();
}

void MonitorPage::setColumnWidths(int grid, const ColumnWidths &widths)
{
    // Widths for columns that come later (user fields switched on) are kept for them.
    ColumnFitter::of(gridOf(grid))->setWidths(widths);
}
