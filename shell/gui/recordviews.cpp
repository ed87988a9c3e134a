/*
 * Builds and refills the memory and file record grids, MemGrid and UserGrid, over the shared
 * record list in the context. The constructor makes one model and one hidden grid per page, and
 * wires UserGrid's header clicks and column drags to sorting and column moves. refresh() loads the
 * relay function definitions for the device type, then fills each grid or hides and empties it,
 * depending on whether a file is open and a user is logged in. Sort settings and column layout are
 * chosen through perRelay(), and widths persist per settings file section.
 */
#include "shell/gui/recordviews.h"

#include "shell/gui/maincontext.h"
#include "shell/gui/tinfoform.h"
#include "views/columnkind.h"
#include "views/gui/gridheader.h"
#include "views/gui/recordgrid.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Puts the grid alone in a margin-free layout on its page and starts it hidden. A fill shows it,
// and until then memoryEmpty and fileEmpty report it empty.
RecordGrid *addGrid(RecordTableModel *model, bool movable, QWidget *page, const char *name)
{
    auto *grid = new RecordGrid(model, movable, page);
    grid->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->hide();
    return grid;
}

// Restores the cursor however the refresh ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

} // namespace

// Both models are children of this object, which the memory page owns. Only UserGrid's header
// signals are connected. A double-click from either grid is emitted again together with that grid.
RecordViews::RecordViews(MainContext &context, QWidget *memoryPage, QWidget *userPage, TInfoForm *info)
    : QObject(memoryPage)
    , m_context(context)
    , m_info(info)
    , m_memoryModel(new RecordTableModel(RecordTableModel::Kind::Memory, context.records, this))
    , m_fileModel(new RecordTableModel(RecordTableModel::Kind::File, context.records, this))
{
    MemGrid = addGrid(m_memoryModel, false, memoryPage, "MemGrid");
    UserGrid = addGrid(m_fileModel, true, userPage, "UserGrid");
    connect(UserGrid, &RecordGrid::headerClicked, this, [this](int column) { sortByColumn(column); });
    connect(UserGrid, &RecordGrid::columnMoved, this, [this](int from, int to) { moveColumn(from, to); });
    for (RecordGrid *grid : {MemGrid, UserGrid}) {
        connect(grid, &RecordGrid::rowDoubleClicked, this, [this, grid](int row) { Q_EMIT rowDoubleClicked(grid, row); });
    }
}

RecordViews::~RecordViews() = default;

// True selects the Multi variants of the sort settings, column lists and width sections below;
// false selects the Single ones.
bool RecordViews::perRelay() const
{
    return m_context.functions.perRelay();
}

// A reference, so that sortByColumn and storeLayout can assign the chosen setting directly.
int &RecordViews::sortColumnSetting()
{
    return perRelay() ? m_context.settings.SortColMulti : m_context.settings.SortColSingle;
}

bool &RecordViews::sortUpSetting()
{
    return perRelay() ? m_context.settings.SortUpMulti : m_context.settings.SortUpSingle;
}

// A hidden grid is empty whatever its model holds.
bool RecordViews::memoryEmpty() const
{
    return MemGrid->isHidden() || m_memoryModel->isEmpty();
}

bool RecordViews::fileEmpty() const
{
    return UserGrid->isHidden() || m_fileModel->isEmpty();
}

// Made fresh from gridConfig on each call. Sort column and direction come from the settings, and
// the const_casts only reach the reference getters for reading.
FileViewLayout RecordViews::currentLayout() const
{
    const GridConfig &config = m_context.gridConfig;
    FileViewLayout layout = FileViewLayout::fromSettings(perRelay() ? config.UserMulti : config.UserSingle,
                                                         m_context.functions.SingleRelay,
                                                         config.visibleUserFields(perRelay()));
    layout.sortColumn = const_cast<RecordViews *>(this)->sortColumnSetting();
    layout.sortAscending = const_cast<RecordViews *>(this)->sortUpSetting();
    return layout;
}

// Writes the layout into the config list of the current relay mode and the sort into the settings,
// then saves the grid config to the file at once.
void RecordViews::storeLayout(const FileViewLayout &layout)
{
    GridConfig &config = m_context.gridConfig;
    layout.toSettings(perRelay() ? config.UserMulti : config.UserSingle);
    sortColumnSetting() = layout.sortColumn;
    sortUpSetting() = layout.sortAscending;
    m_context.settingsFile.saveGridConfig(config, perRelay());
}

bool RecordViews::refresh()
{
    // On a failed load the views stay as they were and the message goes out through errorMessage.
    const TRxFnc::LoadResult loaded = m_context.functions.load(m_context.memory.Device.TypeId);
    if (!loaded.ok) {
        Q_EMIT errorMessage(loaded.message.text(m_context.texts));
        return false;
    }
    // Held to the end of the call, so the wait cursor is restored on every return after this
    // point.
    const WaitCursor wait;
    // One RecordCells object, shared by both models, is built for the device type and relay count.
    auto cells = std::make_shared<const RecordCells>(m_context.functions, m_context.memory.Device.TypeId,
                                                     m_context.memory.Device.RelayCount);
    if (m_context.state.Document.FileOpen) {
        // Shown only with an info form, and when no allow callback is set or it returns true.
        const bool notice = m_info && (!m_noticeAllowed || m_noticeAllowed());
        if (notice)
            m_info->showNotice(m_context.text(48), false);
        fillFileView(cells);
        if (notice)
            m_info->closeNotice();
    } else if (!UserGrid->isHidden()) {
        storeFileWidths();
        UserGrid->hide();
        m_fileModel->clear();
    }
    if (m_context.state.Document.LoggedIn) {
        fillMemoryView(cells);
    } else if (!MemGrid->isHidden()) {
        storeMemoryWidths();
        MemGrid->hide();
        m_memoryModel->clear();
    }
    return true;
}

void RecordViews::fillFileView(const std::shared_ptr<const RecordCells> &cells)
{
    // The grid config is reread from the settings file before the layout is built, so stored
    // values replace the in-memory copy.
    m_context.gridConfig = m_context.settingsFile.loadGridConfig();
    const FileViewLayout layout = currentLayout();
    QList<int> kinds;
    QStringList headers;
    const QStringList labels = m_context.userLabelList();
    // Only the shown columns get a kind and header; hidden user columns stay out of the model.
    for (int c = 0; c < layout.shownCount(); ++c) {
        kinds << layout.kindAt(c);
        headers << RecordCells::fileHeader(layout.kindAt(c), m_context.texts, labels);
    }
    const SettingsFile::RecordGrid section =
        perRelay() ? SettingsFile::RecordGrid::UserMulti : SettingsFile::RecordGrid::UserSingle;
    // A model reset forgets the header sizes: keep the widths on screen, or
    // take the stored ones when the view comes back or changes its layout.
    QList<int> widths = UserGrid->columnWidths();
    // Stored widths replace the on-screen ones when the grid comes back from hidden, switches
    // section or changes column count; e.g. 4 widths on screen for 5 new columns reads 5 stored
    // ones.
    if (UserGrid->isHidden() || m_fileWidthsOf != section || widths.size() != kinds.size())
        widths = m_context.settingsFile.readRecordGridWidths(section, int(kinds.size()));
    // Read before fillFile resets the model: the record position keeps the same record selected
    // across a resort.
    const int remembered = m_fileModel->positionAt(UserGrid->currentIndex().row());
    const int previousRow = UserGrid->currentIndex().row();

    m_fileModel->fillFile(cells, kinds, headers, layout.sortColumn, layout.sortAscending);
    UserGrid->gridHeader()->setSortMark(layout.sortColumn, layout.sortAscending);
    UserGrid->show();
    UserGrid->setColumnWidths(widths);
    m_fileWidthsOf = section;

    // Without a remembered record, position 1 is tried. If that has no row, the previous row index
    // is clamped to the new range; e.g. row 7 of a 3-row result selects row 2.
    const int row = m_fileModel->rowOf(remembered > 0 ? remembered : 1);
    UserGrid->selectRow(row >= 0 ? row : std::clamp(previousRow, 0, m_fileModel->rowCount() - 1));
}

// Keeps the row index rather than the record. A missing selection counts as row 0, and after
// refilling the row is limited to the last one.
void RecordViews::fillMemoryView(const std::shared_ptr<const RecordCells> &cells)
{
    const SettingsFile::RecordGrid section =
        perRelay() ? SettingsFile::RecordGrid::MemMulti : SettingsFile::RecordGrid::MemSingle;
    const QStringList headers = cells->memoryHeaders(m_context.texts, m_context.userLabelList());
    QList<int> widths = MemGrid->columnWidths();
    if (MemGrid->isHidden() || m_memoryWidthsOf != section || widths.size() != headers.size())
        widths = m_context.settingsFile.readRecordGridWidths(section, int(headers.size()));
    const int previousRow = std::max(MemGrid->currentIndex().row(), 0);
    m_memoryModel->fillMemory(cells, headers);
    MemGrid->show();
    MemGrid->setColumnWidths(widths);
    m_memoryWidthsOf = section;
    MemGrid->selectRow(std::min(previousRow, m_memoryModel->rowCount() - 1));
}

void RecordViews::storeFileWidths()
{
    // Nothing to save while hidden or before a fill has set a section.
    if (UserGrid->isHidden() || !m_fileWidthsOf)
        return;
    m_context.settingsFile.saveRecordGridWidths(*m_fileWidthsOf, UserGrid->columnWidths());
}

void RecordViews::loadFileWidths()
{
    // Applies the stored widths of the current section, one per model column.
    if (UserGrid->isHidden() || !m_fileWidthsOf)
        return;
    UserGrid->setColumnWidths(m_context.settingsFile.readRecordGridWidths(*m_fileWidthsOf, m_fileModel->columnCount()));
}

void RecordViews::storeMemoryWidths()
{
    if (MemGrid->isHidden() || !m_memoryWidthsOf)
        return;
    m_context.settingsFile.saveRecordGridWidths(*m_memoryWidthsOf, MemGrid->columnWidths());
}

int RecordViews::fileColumnOfKind(int kind) const
{
    // Looks only through model columns, so a kind that is not shown yields -1.
    for (int c = 0; c < m_fileModel->columnCount(); ++c) {
        if (m_fileModel->kindAt(c) == kind)
            return c;
    }
    return -1;
}

void RecordViews::sortByColumn(int column)
{
    if (column < 0)
        return;
    int &sortColumn = sortColumnSetting();
    bool &ascending = sortUpSetting();
    // The same column toggles direction, and a new column sorts ascending. Only the settings
    // change here; fileOrderChanged asks for the refresh that resorts.
    if (column == sortColumn) {
        ascending = !ascending;
    } else {
        sortColumn = column;
        ascending = true;
    }
    Q_EMIT fileOrderChanged();
}

void RecordViews::moveColumn(int from, int to)
{
    // The layout and the widths move together, then both are saved. Example: moving column 0 to 2
    // with widths [50,70,30] gives [70,30,50].
    FileViewLayout layout = currentLayout();
    layout.moveColumn(from, to);
    // The width travels with its column.
    QList<int> widths = UserGrid->columnWidths();
    // Indices out of range skip the width move while the layout still moves.
    if (from >= 0 && to >= 0 && from < widths.size() && to < widths.size())
        widths.move(from, to);
    storeLayout(layout);
    // Widths are saved and applied only once a fill has set the section.
    if (m_fileWidthsOf) {
        m_context.settingsFile.saveRecordGridWidths(*m_fileWidthsOf, widths);
        UserGrid->setColumnWidths(widths);
    }
    Q_EMIT fileOrderChanged();
}

void RecordViews::showUserColumn(int kind)
{
    // Non-user kinds are ignored. A column index below shownCount, a negative one included, means
    // nothing to show.
    if (!ColumnKind::isUserKind(kind))
        return;
    FileViewLayout layout = currentLayout();
    if (layout.columnOf(kind) < layout.shownCount())
        return;
    layout.showUserColumn(kind);
    auto &visible = perRelay() ? m_context.gridConfig.MultiVisible : m_context.gridConfig.SingleVisible;
    // Visible flags are indexed from UserID, so the first user kind is slot 0.
    visible[kind - ColumnKind::UserID] = true;
    storeLayout(layout);
}

void RecordViews::hideUserColumn(int kind)
{
    // Only a user kind that is present and among the shown columns is hidden, its flag cleared and
    // the layout saved.
    if (!ColumnKind::isUserKind(kind))
        return;
    FileViewLayout layout = currentLayout();
    if (layout.columnOf(kind) < 0 || layout.columnOf(kind) >= layout.shownCount())
        return;
    layout.hideUserColumn(kind);
    auto &visible = perRelay() ? m_context.gridConfig.MultiVisible : m_context.gridConfig.SingleVisible;
    visible[kind - ColumnKind::UserID] = false;
    storeLayout(layout);
}
