/*
 * Runs add, edit and delete on the record list of the shared context, with the main window giving
 * the active tab, the dialog parent and the refreshes. Each command opens a history scope of its
 * own kind and changes records in place through the edit form or the codec. It flags the document
 * as changed only when something did change, then asks the window to refresh.
 */
#include "shell/gui/recordcommands.h"

#include "model/gui/messages.h"
#include "model/gui/recordeditdialog.h"
#include "model/recordcodec.h"
#include "shell/gui/maincontext.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/mainwindow.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordediting.h"
#include "views/recordtablemodel.h"

RecordCommands::RecordCommands(MainContext &context, RecordViews &views, RecordEditDialog &editForm, MainWindow &window)
    : m_context(context)
    , m_views(views)
    , m_editForm(editForm)
    , m_window(window)
{
}

RecordGrid *RecordCommands::activeGrid() const
{
    switch (m_window.activeTab()) {
    // A hidden grid counts as no grid, so the commands on it do nothing.
    case StatusRefresh::MemoryPage: return m_views.memoryGrid->isHidden() ? nullptr : m_views.memoryGrid;
    case StatusRefresh::UserPage: return m_views.fileGrid->isHidden() ? nullptr : m_views.fileGrid;
    default: return nullptr;
    }
}

void RecordCommands::prepareEditForm(UserRecord *record, bool withLabels)
{
    m_editForm.prepare(m_context.paths.txDef(), m_context.functions, m_context.memory.receiverType.relayCount, record);
    if (withLabels)
        m_editForm.setUserLabels(m_context.userLabelList());
}

bool RecordCommands::showEditForm(UserRecord *record, bool withLabels)
{
    prepareEditForm(record, withLabels);
    return m_editForm.exec() == QDialog::Accepted;
}

void RecordCommands::markChanged()
{
    // Any change clears the saved flag and sets the changed flag together.
    m_context.state.document.fileSaved = false;
    m_context.state.document.memoryChanged = true;
}

void RecordCommands::addRecord()
{
    // The scope object lives until the method returns, so it covers the early returns as well.
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Add);
    const std::optional<int> p = RecordEditing::takeFreePosition(m_context.memory.receiverType, m_context.records);
    if (!p) {
        Messages::error(&m_window, m_context.text(94));
        return;
    }
    UserRecord &record = m_context.records[*p];
    if (!showEditForm(&record, true))
        return;
    // A code other than 00000 makes the record count as filled; with 00000 it keeps its empty
    // flag. A record that is still empty does not mark the document changed, though the window
    // refreshes anyway.
    if (record.code != QStringLiteral("00000"))
        record.empty = false;
    if (!record.empty)
        markChanged();
    m_window.requestStatusRefresh();
    m_window.refreshRecordLists();
    m_window.refreshViews();
}

void RecordCommands::editRecord()
{
    RecordGrid *grid = activeGrid();
    if (!grid)
        return;
    // Records changed before a Cancel stay changed, and come back with one undo.
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Edit);
    // The rows keep showing the same records until the command ends, so the
    // positions are taken once, top to bottom.
    QList<int> positions;
    const QList<int> rows = grid->selectedRows();
    for (const int row : rows)
        positions << grid->recordModel()->positionAt(row);
    for (const int p : std::as_const(positions)) {
        // The first position outside 1 to size-1 ends the loop, so the selected records after it
        // are not edited.
        if (p <= 0 || p >= m_context.records.size())
            break;
        // A Cancel ends the command at once: earlier accepted edits stay, and only the views are
        // refreshed, not the record lists or the status.
        if (!showEditForm(&m_context.records[p], true)) {
            m_window.refreshViews();
            return;
        }
        markChanged();
    }
    m_window.refreshRecordLists();
    m_window.refreshViews();
    m_window.requestStatusRefresh();
}

void RecordCommands::deleteRecords()
{
    RecordGrid *grid = activeGrid();
    if (!grid)
        return;
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Delete);
    QList<int> rows = grid->selectedRows();
    // The rows are walked in reverse of the order selectedRows gives; an invalid position stops
    // the loop there and leaves the remaining rows untouched.
    std::reverse(rows.begin(), rows.end());
    bool cleared = false;
    for (const int row : std::as_const(rows)) {
        const int p = grid->recordModel()->positionAt(row);
        if (p <= 0 || p >= m_context.records.size())
            break;
        RecordCodec::clearRecord(m_context.memory.receiverType, m_context.records[p]);
        cleared = true;
    }
    // When nothing was cleared, the document keeps its state and the views are not refreshed.
    if (!cleared)
        return;
    markChanged();
    m_window.refreshViews();
}

// Same flow as addRecord, but placeReceived chooses the position from the serial and button, and
// the form opens without user labels.
bool RecordCommands::addReceived(const QString &serial, const QString &button)
{
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Add);
    const std::optional<int> p =
        RecordEditing::placeReceived(m_context.memory.receiverType, m_context.records, serial, button);
    if (!p) {
        Messages::error(&m_window, m_context.text(94));
        return false;
    }
    UserRecord &record = m_context.records[*p];
    if (!showEditForm(&record, false))
        return false;
    if (record.code != QStringLiteral("00000"))
        record.empty = false;
    if (!record.empty)
        markChanged();
    m_window.requestStatusRefresh();
    m_window.refreshRecordLists();
    m_window.refreshViews();
    return true;
}
