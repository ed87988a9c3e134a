/*
 * Runs Find and Find next on the grid of the active tab through the find dialog's state, which
 * holds the search text, the chosen column entry and one search position per grid. columnList
 * gives the entries the dialog shows, and columnMap turns the chosen entry into a model column.
 * searchWhere steps through hits from the stored position and selects the row it hits; when no hit
 * is left, it resets the positions and says so.
 */
#include "shell/gui/records/findcommands.h"

#include "model/gui/messages.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/records/recordhost.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/columnkind.h"
#include "views/findsearch.h"
#include "views/gui/finddialog.h"
#include "views/gui/recordgrid.h"

#include <QAbstractItemView>

namespace {

// The entry of the column list that searches the serial number column.
constexpr int kSerialChoice = 2;

} // namespace

FindCommands::FindCommands(MainContext &context, RecordViews &views, FindDialog &findForm, RecordHost &host)
    : m_context(context)
    , m_views(views)
    , m_findForm(findForm)
    , m_host(host)
{
    // The memory and file grids exist from the start; the other slots stay null until setGrid
    // fills them.
    m_grids[FindSearch::MemoryGrid] = views.memoryGrid;
    m_grids[FindSearch::FileGrid] = views.fileGrid;
}

void FindCommands::setGrid(int tab, QAbstractItemView *view)
{
    if (tab >= FindSearch::historyGrid && tab < FindSearch::GridCount)
        m_grids[tab] = view;
}

QAbstractItemView *FindCommands::gridOf(int tab) const
{
    return tab >= 0 && tab < FindSearch::GridCount ? m_grids[tab] : nullptr;
}

QStringList FindCommands::columnList(int tab) const
{
    const auto t = [this](int entry) { return m_context.text(entry); };
    QStringList list;
    switch (tab) {
    // The memory view offers no user label entries, unlike the other tabs.
    case StatusRefresh::MemoryPage: return {t(145), t(27), t(28)};
    case StatusRefresh::UserPage: list = QStringList{t(145), t(27), t(28)}; break;
    case StatusRefresh::HistoryPage: list = QStringList{t(145), t(216), t(28)}; break;
    case StatusRefresh::BatteryPage: list = QStringList{t(145), t(168), t(28)}; break;
    default: return {};
    }
    list << m_context.userLabelList();
    return list;
}

QList<int> FindCommands::columnMap(int tab) const
{
    switch (tab) {
    case StatusRefresh::MemoryPage: return {-1, 0, 1};
    case StatusRefresh::UserPage: {
        QList<int> map{-1};
        // Entry 0 searches every column; each other entry maps to the file view's column of one
        // kind, which may be negative when the layout hides that column.
        for (const int kind : {ColumnKind::Position, ColumnKind::Serial, 7, 8, 9, 10, 11})
            map << m_views.fileColumnOfKind(kind);
        return map;
    }
    case StatusRefresh::HistoryPage: return {-1, 2, 0, 4, 5, 6, 7, 8};
    case StatusRefresh::BatteryPage: return {-1, 2, 0, 3, 4, 5, 6, 7};
    default: return {};
    }
}

void FindCommands::find()
{
    m_findForm.setColumnList(columnList(m_host.activeTab()));
    // A new Find drops the positions kept from earlier searches.
    m_findForm.state().resetPositions();
    if (m_findForm.exec() == QDialog::Accepted)
        search();
}

void FindCommands::findNext()
{
    // With no search text yet, Find next opens the dialog instead.
    if (m_findForm.state().text.isEmpty())
        find();
    else
        search();
}

bool FindCommands::search()
{
    return searchWhere({});
}

bool FindCommands::searchWhere(const std::function<bool(const QString &cell)> &accept)
{
    const int tab = m_host.activeTab();
    QAbstractItemView *view = gridOf(tab);
    const QList<int> map = columnMap(tab);
    FindSearch::State &state = m_findForm.state();
    if (!view || !view->model() || map.isEmpty() || state.columnChoice < 0 || state.columnChoice >= map.size())
        return false;
    const int column = map.at(state.columnChoice);
    // A user column that the layout hides cannot hold the text.
    const bool searchable = state.columnChoice == 0 || column >= 0;
    FindSearch::Position &position = state.positions[tab];
    const QAbstractItemModel &model = *view->model();
    std::optional<int> row;
    // Each call continues from position and returns a 1-based row, hence row - 1 below; hits the
    // filter refuses are skipped until one passes or none is left.
    while (searchable && (row = FindSearch::search(model, state.text, column, position))) {
        if (!accept || accept(model.index(*row - 1, position.column).data().toString()))
            break;
    }
    if (!row) {
        // No hit, or an unsearchable column, resets the positions so the next search starts over,
        // and shows text entry 146.
        state.resetPositions();
        Messages::information(m_host.dialogParent(), m_context.text(146));
        return false;
    }
    const QModelIndex current = view->currentIndex();
    // The hit row is selected whole and the current column is kept, or column 0 when there was
    // none.
    const QModelIndex target = model.index(*row - 1, current.isValid() ? current.column() : 0);
    view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(target);
    return true;
}

bool FindCommands::findRecord(const QString &recordKey)
{
    if (m_context.state.document.fileOpen)
        m_host.showTab(StatusRefresh::UserPage);
    else if (m_context.state.document.loggedIn)
        m_host.showTab(StatusRefresh::MemoryPage);
    else
        return false;
    FindSearch::State &state = m_findForm.state();
    state.text = recordKey;
    state.columnChoice = kSerialChoice;
    // Both record grids start again from their first row, so the record is found even above an
    // earlier hit.
    state.positions[FindSearch::MemoryGrid] = {};
    state.positions[FindSearch::FileGrid] = {};
    // The key must be the serial's own: the same characters elsewhere in another serial are not its record.
    return searchWhere([&recordKey](const QString &serial) { return QStringView(serial).mid(2) == recordKey; });
}

void FindCommands::resetFileViewPosition()
{
    m_findForm.state().positions[FindSearch::FileGrid] = {};
}
