/*
 * Shows the History through an EventListModel and an EventListGrid, and keeps the history sorted
 * by the page's chosen column while the page is visible. The page sorts the History itself. Each
 * History::changed reaches listChanged, which sorts again, and m_sorting stops the change raised
 * by that sort from starting another one. The grid's current row is written back as the history's
 * current entry, except while restoreCurrent moves the grid to that entry, which m_restoring
 * marks.
 */
#include "online/gui/historypage.h"

#include "online/gui/eventlistgrid.h"
#include "online/gui/eventlistmodel.h"
#include "online/history.h"
#include "views/gui/gridheader.h"

#include <QVBoxLayout>

HistoryPage::HistoryPage(History &history, const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_model(new EventListModel(history, texts, this))
    , m_grid(new EventListGrid(m_model, this))
{
    m_grid->setObjectName(QStringLiteral("HistoryGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // After the model has taken the change.
    connect(&history, &History::changed, this, &HistoryPage::listChanged);
    connect(m_grid, &EventListGrid::headerClicked, this, &HistoryPage::headerClicked);
    connect(m_grid, &EventListGrid::rowDoubleClicked, this, &HistoryPage::entryActivated);
    connect(m_grid, &EventListGrid::currentRowChanged, this, [this](int row) {
        if (!m_restoring)
            m_history.setCurrent(row);
    });
    m_grid->gridHeader()->setSortMark(m_sortColumn, m_sortAscending);
}

void HistoryPage::setUserColumns(const std::array<bool, 5> &visible, const UserLabels &labels)
{
    m_model->setColumns(ListColumns::history(visible), labels);
    // Hiding user columns can leave the sort column past the last column; it then falls back to
    // the time column.
    if (m_sortColumn >= m_model->columnCount())
        m_sortColumn = kTimeColumn;
    m_grid->gridHeader()->setSortMark(m_sortColumn, m_sortAscending);
    listChanged();
}

void HistoryPage::pageShown()
{
    // Opening resets the order to the time column, descending, before the list is reloaded.
    m_sortColumn = kTimeColumn;
    m_sortAscending = false;
    m_grid->gridHeader()->setSortMark(m_sortColumn, m_sortAscending);
    m_history.reload();
}

void HistoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    listChanged();
}

void HistoryPage::headerClicked(int column)
{
    // A click on the sorted column reverses its order; a click on another column sorts that column
    // ascending.
    sortBy(column, column == m_sortColumn ? !m_sortAscending : true);
}

void HistoryPage::sortBy(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_grid->gridHeader()->setSortMark(m_sortColumn, m_sortAscending);
    sortNow();
}

void HistoryPage::sortNow()
{
    if (m_sortColumn >= 0 && m_sortColumn < m_model->columns().size()) {
        m_sorting = true;
        m_history.sort(m_model->columns().at(m_sortColumn), m_sortAscending);
        m_sorting = false;
    }
    restoreCurrent();
}

void HistoryPage::listChanged()
{
    if (m_sorting)
        return;
    // The list keeps the page's order while the page is shown.
    if (isVisible()) {
        sortNow();
        return;
    }
    // While hidden, the order is left as it is and only the current row is shown again.
    restoreCurrent();
}

void HistoryPage::restoreCurrent()
{
    m_restoring = true;
    m_grid->makeCurrent(m_history.current());
    m_restoring = false;
}
