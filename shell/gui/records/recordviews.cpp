/*
 * Builds and refills the memory and file record grids over the shared record list in the context.
 * The constructor makes one model and one hidden grid per page and routes the file grid's header
 * clicks and drags to sorting and column moves. refresh() loads the relay function definitions for
 * the receiver type, then fills or hides each grid depending on whether a file is open and a user
 * is logged in. Sort and column layout live in the context settings and grid config, chosen by
 * perRelay(). Widths are read from and saved to the settings file section held in m_fileWidthsOf
 * or m_memoryWidthsOf.
 */
#include "shell/gui/records/recordviews.h"

#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/session/infowindow.h"
#include "views/columnkind.h"
#include "views/gui/gridheader.h"
#include "views/gui/recordgrid.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Puts the grid alone in a margin-free layout on the page and starts it hidden; memoryEmpty and
// fileEmpty count a hidden grid as empty until a fill shows it.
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

// The models are children of this object, which the memory page owns, and each grid belongs to its
// page. Header clicks and column drags are connected only for the file grid. Double-clicks from
// either grid are emitted again with the grid attached, so a listener can tell the views apart.
RecordViews::RecordViews(MainContext &context, QWidget *memoryPage, QWidget *userPage, InfoWindow *info)
    : QObject(memoryPage)
    , m_context(context)
    , m_info(info)
    , m_memoryModel(new RecordTableModel(RecordTableModel::Kind::Memory, context.records, this))
    , m_fileModel(new RecordTableModel(RecordTableModel::Kind::File, context.records, this))
{
    memoryGrid = addGrid(m_memoryModel, false, memoryPage, "MemGrid");
    fileGrid = addGrid(m_fileModel, true, userPage, "UserGrid");
    connect(fileGrid, &RecordGrid::headerClicked, this, [this](int column) { sortByColumn(column); });
    connect(fileGrid, &RecordGrid::columnMoved, this, [this](int from, int to) { moveColumn(from, to); });
    for (RecordGrid *grid : {memoryGrid, fileGrid}) {
        connect(grid, &RecordGrid::rowDoubleClicked, this, [this, grid](int row) { Q_EMIT rowDoubleClicked(grid, row); });
    }
}

RecordViews::~RecordViews() = default;

// When true, every setting picked below is the Multi variant, otherwise the Single one.
bool RecordViews::perRelay() const
{
    return m_context.functions.perRelay();
}

// Returns a reference so that sortByColumn and storeLayout can write the chosen setting in place.
int &RecordViews::sortColumnSetting()
{
    return perRelay() ? m_context.settings.sortColumnMulti : m_context.settings.sortColumnSingle;
}

bool &RecordViews::sortUpSetting()
{
    return perRelay() ? m_context.settings.sortAscendingMulti : m_context.settings.sortAscendingSingle;
}

// A hidden grid counts as empty whatever its model still holds.
bool RecordViews::memoryEmpty() const
{
    return memoryGrid->isHidden() || m_memoryModel->isEmpty();
}

bool RecordViews::fileEmpty() const
{
    return fileGrid->isHidden() || m_fileModel->isEmpty();
}

// Built fresh on each call from gridConfig, so it follows the last loadGridConfig or storeLayout;
// the sort fields come from the settings, not the grid config. The const_casts only reach the
// reference getters, which are read here, not written.
FileViewLayout RecordViews::currentLayout() const
{
    const GridConfig &config = m_context.gridConfig;
    FileViewLayout layout = FileViewLayout::fromSettings(perRelay() ? config.multiRelayColumns : config.singleRelayColumns,
                                                         m_context.functions.singleRelay,
                                                         config.visibleUserFields(perRelay()));
    layout.sortColumn = const_cast<RecordViews *>(this)->sortColumnSetting();
    layout.sortAscending = const_cast<RecordViews *>(this)->sortUpSetting();
    return layout;
}

// Writes the column order and sort into the in-memory settings, then saves the grid config for the
// current relay mode to the settings file at once.
void RecordViews::storeLayout(const FileViewLayout &layout)
{
    GridConfig &config = m_context.gridConfig;
    (perRelay() ? config.multiRelayColumns : config.singleRelayColumns) = layout.columns();
    sortColumnSetting() = layout.sortColumn;
    sortUpSetting() = layout.sortAscending;
    m_context.settingsFile.saveGridConfig(config, perRelay());
}

// When the definitions fail to load, neither grid is touched. Otherwise one RecordCells object is
// built for the receiver type and relay count and shared by both models. A closed file hides the
// file grid after saving its widths, so reopening restores them.
bool RecordViews::refresh()
{
    const RelayFunctions::LoadResult loaded = m_context.functions.load(m_context.memory.receiverType.typeId);
    if (!loaded.ok) {
        Q_EMIT errorMessage(loaded.message.text(m_context.texts));
        return false;
    }
    // Lives until return, so the wait cursor ends on every path after this point.
    const WaitCursor wait;
    auto cells = std::make_shared<const RecordCells>(m_context.functions, m_context.memory.receiverType.typeId,
                                                     m_context.memory.receiverType.relayCount);
    if (m_context.state.document.fileOpen) {
        // The notice needs an info window, and either no allow callback or one that returns true.
        const bool notice = m_info && (!m_noticeAllowed || m_noticeAllowed());
        if (notice)
            m_info->showNotice(m_context.text(48), false);
        fillFileView(cells);
        if (notice)
            m_info->closeNotice();
    } else if (!fileGrid->isHidden()) {
        storeFileWidths();
        fileGrid->hide();
        m_fileModel->clear();
    }
    if (m_context.state.document.loggedIn) {
        // Logged out, the memory view is emptied through clearMemoryView, which saves its widths
        // first.
        fillMemoryView(cells);
    } else {
        clearMemoryView();
    }
    return true;
}

void RecordViews::fillFileView(const std::shared_ptr<const RecordCells> &cells)
{
    // Reloads the grid config from the settings file first, so values stored there replace the
    // in-memory copy.
    m_context.gridConfig = m_context.settingsFile.loadGridConfig();
    const FileViewLayout layout = currentLayout();
    QList<int> kinds;
    QStringList headers;
    const QStringList labels = m_context.userLabelList();
    // Only the shown columns become model columns; hidden user columns stay in the layout but get
    // no kind or header.
    for (int c = 0; c < layout.shownCount(); ++c) {
        kinds << layout.kindAt(c);
        headers << RecordCells::fileHeader(layout.kindAt(c), m_context.texts, labels);
    }
    const SettingsFile::RecordGrid section =
        perRelay() ? SettingsFile::RecordGrid::FileMulti : SettingsFile::RecordGrid::FileSingle;
    // A model reset forgets the header sizes: keep the widths on screen, or
    // take the stored ones when the view comes back or changes its layout.
    ColumnWidths widths = fileGrid->columnWidths();
    // Example: a file view showing 5 columns that now needs 6 after a user column was shown reads
    // 6 stored widths instead of reusing the 5 on screen.
    if (fileGrid->isHidden() || m_fileWidthsOf != section || widths.size() != kinds.size())
        widths = m_context.settingsFile.readRecordGridWidths(section, int(kinds.size()));
    // The selection is remembered by record position and read before fillFile resets the model, so
    // the same record stays selected after a resort.
    const int remembered = m_fileModel->positionAt(fileGrid->currentIndex().row());
    const int previousRow = fileGrid->currentIndex().row();

    m_fileModel->fillFile(cells, kinds, headers, layout.sortColumn, layout.sortAscending);
    fileGrid->gridHeader()->setSortMark(layout.sortColumn, layout.sortAscending);
    fileGrid->show();
    fileGrid->setColumnWidths(widths);
    m_fileWidthsOf = section;

    // With no remembered record, position 1 is tried. When that record has no row, the old row
    // index is clamped into range; e.g. row 9 in a 6-row result selects row 5.
    const int row = m_fileModel->rowOf(remembered > 0 ? remembered : 1);
    fileGrid->selectRow(row >= 0 ? row : std::clamp(previousRow, 0, m_fileModel->rowCount() - 1));
    // Emitted only after rows, widths and selection are in place.
    Q_EMIT fileViewFilled();
}

void RecordViews::fillMemoryView(const std::shared_ptr<const RecordCells> &cells)
{
    const SettingsFile::RecordGrid section =
        perRelay() ? SettingsFile::RecordGrid::MemoryMulti : SettingsFile::RecordGrid::MemorySingle;
    const QStringList headers = cells->memoryHeaders(m_context.texts, m_context.userLabelList());
    ColumnWidths widths = memoryGrid->columnWidths();
    if (memoryGrid->isHidden() || m_memoryWidthsOf != section || widths.size() != headers.size())
        widths = m_context.settingsFile.readRecordGridWidths(section, int(headers.size()));
    // The memory view keeps the row index, not the record. An absent selection (-1) starts at row
    // 0, and the row is limited to the last row after refilling.
    const int previousRow = std::max(memoryGrid->currentIndex().row(), 0);
    m_memoryModel->fillMemory(cells, headers);
    memoryGrid->show();
    memoryGrid->setColumnWidths(widths);
    m_memoryWidthsOf = section;
    memoryGrid->selectRow(std::min(previousRow, m_memoryModel->rowCount() - 1));
}

void RecordViews::storeFileWidths()
{
    // Nothing is saved while hidden or before a first fill has chosen a section.
    if (fileGrid->isHidden() || !m_fileWidthsOf)
        return;
    m_context.settingsFile.saveRecordGridWidths(*m_fileWidthsOf, fileGrid->columnWidths());
}

void RecordViews::loadFileWidths()
{
    if (fileGrid->isHidden() || !m_fileWidthsOf)
        return;
    // Reads the stored widths of the current section, sized to the model's column count.
    fileGrid->setColumnWidths(m_context.settingsFile.readRecordGridWidths(*m_fileWidthsOf, m_fileModel->columnCount()));
}

void RecordViews::storeMemoryWidths()
{
    if (memoryGrid->isHidden() || !m_memoryWidthsOf)
        return;
    m_context.settingsFile.saveRecordGridWidths(*m_memoryWidthsOf, memoryGrid->columnWidths());
}

void RecordViews::clearMemoryView()
{
    if (memoryGrid->isHidden())
        return;
    // The widths are saved before hiding, because storeMemoryWidths ignores a hidden grid.
    storeMemoryWidths();
    memoryGrid->hide();
    m_memoryModel->clear();
}

int RecordViews::fileColumnOfKind(int kind) const
{
    // Searches the model's columns, so a kind hidden in the layout gives -1.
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
    // Clicking the current sort column flips its direction; any other column becomes the sort
    // column, ascending. Only the settings change here, and the model is resorted when a listener
    // of fileOrderChanged refreshes.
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
    // Moves the column in the layout and its width alongside, saves both, then asks for a refresh.
    // Example: dragging column 1 to 3 with widths [40,80,60,90] gives [40,60,90,80].
    FileViewLayout layout = currentLayout();
    layout.moveColumn(from, to);
    // The width travels with its column.
    ColumnWidths widths = fileGrid->columnWidths();
    // Out-of-range indices leave the widths in place while the layout still gets the move.
    if (from >= 0 && to >= 0 && from < widths.size() && to < widths.size())
        widths.move(from, to);
    storeLayout(layout);
    // Widths are saved and applied only once a fill has chosen a section.
    if (m_fileWidthsOf) {
        m_context.settingsFile.saveRecordGridWidths(*m_fileWidthsOf, widths);
        fileGrid->setColumnWidths(widths);
    }
    Q_EMIT fileOrderChanged();
}

void RecordViews::showUserColumn(int kind)
{
    // Returns for a non-user kind. It also returns when the kind's column index is below
    // shownCount, a negative index included, since then there is nothing to show.
    if (!ColumnKind::isUserKind(kind))
        return;
    FileViewLayout layout = currentLayout();
    if (layout.columnOf(kind) < layout.shownCount())
        return;
    layout.showUserColumn(kind);
    auto &visible = perRelay() ? m_context.gridConfig.multiVisible : m_context.gridConfig.singleVisible;
    // The visible flags are indexed from UserId, so the first user kind uses slot 0.
    visible[kind - ColumnKind::UserId] = true;
    storeLayout(layout);
}

void RecordViews::hideUserColumn(int kind)
{
    // Acts only on a user kind that is present and among the shown columns, then clears its
    // visible flag and saves the layout.
    if (!ColumnKind::isUserKind(kind))
        return;
    FileViewLayout layout = currentLayout();
    if (layout.columnOf(kind) < 0 || layout.columnOf(kind) >= layout.shownCount())
        return;
    layout.hideUserColumn(kind);
    auto &visible = perRelay() ? m_context.gridConfig.multiVisible : m_context.gridConfig.singleVisible;
    visible[kind - ColumnKind::UserId] = false;
    storeLayout(layout);
}
