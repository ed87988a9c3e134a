/*
 * Carries out add, edit, delete, cut and paste on the shared record list, for the memory or file
 * grid of the active tab. The host supplies the tab, the dialog parent, the session state and the
 * refreshes. Each command opens a history scope of its kind and changes records in place through
 * the edit form, the codec or RecordPaste. It then marks the document changed and asks the host to
 * refresh. Paste reads the clipboard in the column layout that Copy writes for the active view,
 * and canCut and canPaste let the Edit menu enable the actions.
 */
#include "shell/gui/records/recordcommands.h"

#include "model/gui/messages.h"
#include "model/gui/recordeditdialog.h"
#include "model/recordcodec.h"
#include "model/txdefinitions.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/records/recordhost.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/gui/tablecopy.h"
#include "views/recordcells.h"
#include "views/recordediting.h"
#include "views/recordpaste.h"
#include "views/recordtablemodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelection>

// The rows on the clipboard as the active view reads them, and where they go.
struct RecordCommands::PasteSource {
    // grid is where the rows go and where they are selected afterwards; kinds gives the column
    // kind of each clipboard column; start comes from the selected positions and is at least 1.
    RecordGrid *grid = nullptr;
    QList<QStringList> rows;
    QList<int> kinds;
    int start = 1;
};

RecordCommands::RecordCommands(MainContext &context, RecordViews &views, RecordEditDialog &editForm, RecordHost &host)
    : m_context(context)
    , m_views(views)
    , m_editForm(editForm)
    , m_host(host)
{
}

RecordGrid *RecordCommands::activeGrid() const
{
    switch (m_host.activeTab()) {
    // A hidden grid counts as none, which turns every command here into a no-op.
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
    m_context.state.document.fileSaved = false;
    m_context.state.document.memoryChanged = true;
}

void RecordCommands::addRecord()
{
    // The scope ends with the method, on every return path.
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Add);
    const std::optional<int> p = RecordEditing::takeFreePosition(m_context.memory.receiverType, m_context.records);
    if (!p) {
        Messages::error(m_host.dialogParent(), m_context.text(94));
        return;
    }
    UserRecord &record = m_context.records[*p];
    if (!showEditForm(&record, true))
        return;
    // With code 00000 the empty flag stays as the form left it; only a record that is not empty
    // marks the document changed, though the host refreshes in both cases.
    if (record.code != QStringLiteral("00000"))
        record.empty = false;
    if (!record.empty)
        markChanged();
    m_host.requestStatusRefresh();
    m_host.refreshRecordLists();
    m_host.refreshViews();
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
        // are left unedited, but the command still refreshes.
        if (p <= 0 || p >= m_context.records.size())
            break;
        if (!showEditForm(&m_context.records[p], true)) {
            // A Cancel stops the command: earlier accepted edits stay, and only the views refresh.
            m_host.refreshViews();
            return;
        }
        markChanged();
    }
    m_host.refreshRecordLists();
    m_host.refreshViews();
    m_host.requestStatusRefresh();
}

void RecordCommands::deleteRecords()
{
    RecordGrid *grid = activeGrid();
    if (!grid)
        return;
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Delete);
    QList<int> rows = grid->selectedRows();
    // Walks the rows in reverse of the order selectedRows gives; an invalid position stops the
    // loop there.
    std::reverse(rows.begin(), rows.end());
    bool cleared = false;
    for (const int row : std::as_const(rows)) {
        const int p = grid->recordModel()->positionAt(row);
        if (p <= 0 || p >= m_context.records.size())
            break;
        RecordCodec::clearRecord(m_context.memory.receiverType, m_context.records[p]);
        cleared = true;
    }
    // With nothing cleared, the document flags and the views stay as they were.
    if (!cleared)
        return;
    markChanged();
    m_host.refreshViews();
}

bool RecordCommands::addReceived(const QString &serial, const QString &button)
{
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Add);
    // placeReceived picks the position for the received serial and button; the rest follows
    // addRecord, without user labels in the form.
    const std::optional<int> p =
        RecordEditing::placeReceived(m_context.memory.receiverType, m_context.records, serial, button);
    if (!p) {
        Messages::error(m_host.dialogParent(), m_context.text(94));
        return false;
    }
    UserRecord &record = m_context.records[*p];
    if (!showEditForm(&record, false))
        return false;
    if (record.code != QStringLiteral("00000"))
        record.empty = false;
    if (!record.empty)
        markChanged();
    m_host.requestStatusRefresh();
    m_host.refreshRecordLists();
    m_host.refreshViews();
    return true;
}

void RecordCommands::cutRecords()
{
    RecordGrid *grid = activeGrid();
    // Same guards as canCut, so the command does nothing where the action would be disabled.
    if (!grid || m_host.sessionBusy() || grid->selectedRows().isEmpty())
        return;
    // The rows leave the list only once they are on the clipboard.
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Cut);
    // deleteRecords opens its own Delete scope inside this Cut scope; a failed copy deletes
    // nothing.
    if (TableCopy::copySelectedRows(*grid))
        deleteRecords();
}

bool RecordCommands::canCut() const
{
    const RecordGrid *grid = activeGrid();
    return grid && !m_host.sessionBusy() && !grid->selectedRows().isEmpty();
}

std::optional<RecordCommands::PasteSource> RecordCommands::pasteSource() const
{
    RecordGrid *grid = activeGrid();
    if (!grid || m_host.sessionBusy())
        return std::nullopt;
    const RecordTableModel *model = grid->recordModel();
    // The columns that Copy writes for this view: all of them, in order.
    QStringList headers;
    QList<int> kinds;
    const ReceiverType &device = m_context.memory.receiverType;
    for (int c = 0; c < model->columnCount(); ++c) {
        headers << model->headerData(c, Qt::Horizontal).toString();
        kinds << model->kindAt(c);
    }
    // For the memory view, the paste kinds come from RecordPaste for the receiver's type and relay
    // count instead of the model's kinds.
    if (model->kind() == RecordTableModel::Kind::Memory)
        kinds = RecordPaste::memoryColumnKinds(RecordCells(m_context.functions, device.typeId, device.relayCount),
                                               device.typeId);
    std::optional<QList<QStringList>> rows = RecordPaste::readRows(QGuiApplication::clipboard()->text(), headers);
    // Unreadable clipboard text, or a kind count that differs from the header count, means there
    // is nothing to paste.
    if (!rows || kinds.size() != headers.size())
        return std::nullopt;
    PasteSource source{grid, std::move(*rows), kinds, 0};
    for (const int row : grid->selectedRows()) {
        const int p = model->positionAt(row);
        // Keeps the lowest selected position: positions 7, 3, 5 take start from 0 to 7, 3, 3,
        // ending at 3. With no selection start stays 0, and the max below raises it to 1.
        source.start = source.start > 0 ? std::min(source.start, p) : p;
    }
    source.start = std::max(source.start, 1);
    return source;
}

bool RecordCommands::canPaste() const
{
    const std::optional<PasteSource> source = pasteSource();
    if (!source)
        return false;
    const QList<int> room = RecordEditing::emptyPositionsFrom(m_context.memory.receiverType, m_context.records,
                                                              source->start, int(source->rows.size()));
    // Paste is possible only when there are as many empty positions from start as there are
    // clipboard rows.
    return room.size() == source->rows.size();
}

void RecordCommands::pasteRecords()
{
    const std::optional<PasteSource> source = pasteSource();
    if (!source)
        return;
    const RecordHistory::Scope step(&m_context.history, RecordHistory::Kind::Paste);
    // The transmitter definitions are read from their file on each paste.
    const RecordPaste::Checks checks{m_context.functions, TxDefinitions::read(m_context.paths.txDef()).types,
                                     m_context.memory.receiverType.relayCount};
    const RecordPaste::Result pasted = RecordPaste::paste(m_context.memory.receiverType, m_context.records, source->start,
                                                          source->rows, source->kinds, checks);
    // A nonzero errorEntry is the text entry shown; the document is not marked changed and nothing
    // is refreshed.
    if (pasted.errorEntry) {
        Messages::error(m_host.dialogParent(), m_context.text(pasted.errorEntry));
        return;
    }
    markChanged();
    m_host.refreshRecordLists();
    m_host.refreshViews();
    m_host.requestStatusRefresh();
    // The new records are the selection, where the view shows them.
    RecordGrid *grid = source->grid;
    const RecordTableModel *model = grid->recordModel();
    QItemSelection selection;
    int first = -1;
    for (const int p : pasted.positions) {
        // rowOf is asked after the refresh, so the rows match the rebuilt view; a position the
        // view does not show gives a negative row and is skipped.
        const int row = model->rowOf(p);
        if (row < 0)
            continue;
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
        first = first < 0 ? row : std::min(first, row);
    }
    if (first >= 0) {
        // The topmost pasted row becomes current with NoUpdate so that the selection set next is
        // not disturbed; then the view scrolls to that row.
        grid->selectionModel()->setCurrentIndex(model->index(first, 0), QItemSelectionModel::NoUpdate);
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(model->index(first, 0));
    }
}
