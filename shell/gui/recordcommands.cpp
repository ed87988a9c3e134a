#include "shell/gui/recordcommands.h"

#include "model/gui/messages.h"
#include "model/gui/teditform.h"
#include "model/recordcodec.h"
#include "shell/gui/maincontext.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/tmainform.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordediting.h"
#include "views/recordtablemodel.h"

RecordCommands::RecordCommands(MainContext &context, RecordViews &views, TEditForm &editForm, TMainForm &window)
    : m_context(context)
    , m_views(views)
    , m_editForm(editForm)
    , m_window(window)
{
}

RecordGrid *RecordCommands::activeGrid() const
{
    switch (m_window.activeTab()) {
    case StatusRefresh::MemoryPage: return m_views.MemGrid->isHidden() ? nullptr : m_views.MemGrid;
    case StatusRefresh::UserPage: return m_views.UserGrid->isHidden() ? nullptr : m_views.UserGrid;
    default: return nullptr;
    }
}

void RecordCommands::prepareEditForm(TData *record, bool withLabels)
{
    m_editForm.prepare(m_context.paths.txDef(), m_context.functions, m_context.memory.Device.RelayCount, record);
    if (withLabels)
        m_editForm.setUserLabels(m_context.userLabelList());
}

bool RecordCommands::showEditForm(TData *record, bool withLabels)
{
    prepareEditForm(record, withLabels);
    return m_editForm.exec() == QDialog::Accepted;
}

void RecordCommands::markChanged()
{
    m_context.state.Document.FileSaved = false;
    m_context.state.Document.MemoryChanged = true;
}

void RecordCommands::MenuAddClick()
{
    const std::optional<int> p = RecordEditing::takeFreePosition(m_context.memory.Device, m_context.records);
    if (!p) {
        Messages::error(&m_window, m_context.text(94));
        return;
    }
    TData &record = m_context.records[*p];
    if (!showEditForm(&record, true))
        return;
    if (record.Code != QStringLiteral("00000"))
        record.Empty = false;
    if (!record.Empty)
        markChanged();
    m_window.requestStatusRefresh();
    m_window.refreshRecordLists();
    m_window.refreshViews();
}

void RecordCommands::MenuEditClick()
{
    RecordGrid *grid = activeGrid();
    if (!grid)
        return;
    // The rows keep showing the same records until the command ends, so the
    // positions are taken once, top to bottom.
    QList<int> positions;
    const QList<int> rows = grid->selectedRows();
    for (const int row : rows)
        positions << grid->recordModel()->positionAt(row);
    for (const int p : std::as_const(positions)) {
        if (p <= 0 || p >= m_context.records.size())
            break;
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

void RecordCommands::MenuDeleteClick()
{
    RecordGrid *grid = activeGrid();
    if (!grid)
        return;
    QList<int> rows = grid->selectedRows();
    std::reverse(rows.begin(), rows.end());
    bool cleared = false;
    for (const int row : std::as_const(rows)) {
        const int p = grid->recordModel()->positionAt(row);
        if (p <= 0 || p >= m_context.records.size())
            break;
        RecordCodec::clearRecord(m_context.memory.Device, m_context.records[p]);
        cleared = true;
    }
    if (!cleared)
        return;
    markChanged();
    m_window.refreshViews();
}

bool RecordCommands::addReceived(const QString &serial, const QString &button)
{
    const std::optional<int> p =
        RecordEditing::placeReceived(m_context.memory.Device, m_context.records, serial, button);
    if (!p) {
        Messages::error(&m_window, m_context.text(94));
        return false;
    }
    TData &record = m_context.records[*p];
    if (!showEditForm(&record, false))
        return false;
    if (record.Code != QStringLiteral("00000"))
        record.Empty = false;
    if (!record.Empty)
        markChanged();
    m_window.requestStatusRefresh();
    m_window.refreshRecordLists();
    m_window.refreshViews();
    return true;
}
