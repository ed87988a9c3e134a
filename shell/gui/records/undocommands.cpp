/*
 * Keeps a QUndoStack in line with the record history. Each recorded step pushes a
 * RecordStepCommand, and a cleared history clears the stack. The Undo and Redo actions go through
 * step(), which syncs the history and checks the action. step() then moves the stack, which moves
 * the history through the command, and refreshes the views, selecting the changed records. After
 * every change keepInStep() compares counts and indices and starts both sides again when they
 * differ.
 */
#include "shell/gui/records/undocommands.h"

#include "model/extratexts.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/records/recordhost.h"
#include "shell/gui/records/recordstepcommand.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QItemSelection>
#include <QUndoStack>

namespace {

// The command's name as the menu shows it.
int entryOf(RecordHistory::Kind kind)
{
    // Maps each history kind to its entry in the language table; the trailing return covers values
    // outside the enum.
    switch (kind) {
    case RecordHistory::Kind::Add: return 12;
    case RecordHistory::Kind::Edit: return 13;
    case RecordHistory::Kind::Delete: return 14;
    case RecordHistory::Kind::Cut: return 16;
    case RecordHistory::Kind::Paste: return 18;
    case RecordHistory::Kind::Download: return 23;
    }
    return 13;
}

} // namespace

UndoCommands::UndoCommands(MainContext &context, RecordViews &views, RecordHost &host, QAction *undoAction, QAction *redoAction,
                           QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_views(views)
    , m_host(host)
    , m_undoAction(undoAction)
    , m_redoAction(redoAction)
    , m_stack(new QUndoStack(this))
{
    m_stack->setObjectName(QStringLiteral("RecordUndoStack"));
    // The stack keeps no more steps than the history does.
    m_stack->setUndoLimit(m_context.history.limit());
    connect(&m_context.history, &RecordHistory::stepRecorded, this, &UndoCommands::pushStep);
    connect(&m_context.history, &RecordHistory::cleared, this, &UndoCommands::clearStack);
    connect(m_stack, &QUndoStack::indexChanged, this, &UndoCommands::enableActions);
    connect(m_undoAction, &QAction::triggered, this, &UndoCommands::undo);
    connect(m_redoAction, &QAction::triggered, this, &UndoCommands::redo);
    applyTexts(m_context.languageCode);
    // Stack and history start out empty together.
    m_context.history.clear();
}

void UndoCommands::applyTexts(const QString &languageCode)
{
    m_undoAction->setText(ExtraTexts::text(ExtraTexts::Id::Undo, languageCode));
    m_undoAction->setToolTip(m_undoAction->text());
    m_redoAction->setText(ExtraTexts::text(ExtraTexts::Id::Redo, languageCode));
    m_redoAction->setToolTip(m_redoAction->text());
}

void UndoCommands::pushStep(RecordHistory::Kind kind)
{
    QString text = m_context.text(entryOf(kind));
    // The ampersand mnemonic markers are removed from the menu text before it names the step. The
    // command's first redo does nothing, so the push records no second change.
    m_stack->push(new RecordStepCommand(m_context.history, text.remove(QLatin1Char('&'))));
    keepInStep();
    // A receiver command ends after its step: the status refresh that follows enables Undo.
    m_host.requestStatusRefresh();
}

void UndoCommands::clearStack()
{
    m_stack->clear();
    keepInStep();
}

void UndoCommands::keepInStep()
{
    const RecordHistory &history = m_context.history;
    // Differing step counts or positions mean the two no longer match; both are cleared instead of
    // being brought back into line.
    if (m_stack->count() != history.count() || m_stack->index() != history.index()) {
        // clear() comes back here through the cleared signal with both empty.
        m_stack->clear();
        m_context.history.clear();
        return;
    }
    // The saved index marks the step that matches the saved file. At that step the stack is clean;
    // with no saved step (negative) the clean state is reset, so no step counts as saved.
    if (history.savedIndex() == history.index())
        m_stack->setClean();
    else if (history.savedIndex() < 0)
        m_stack->resetClean();
    enableActions();
}

bool UndoCommands::recordViewActive() const
{
    const DocumentState &document = m_context.state.document;
    switch (m_host.activeTab()) {
    case StatusRefresh::MemoryPage: return document.loggedIn && !m_views.memoryGrid->isHidden();
    case StatusRefresh::UserPage: return document.fileOpen && !m_views.fileGrid->isHidden();
    default: return false;
    }
}

void UndoCommands::enableActions()
{
    // Both actions stay off unless a shown record view is active and no receiver command runs.
    const bool usable = recordViewActive() && !m_host.sessionBusy();
    m_undoAction->setEnabled(usable && m_stack->canUndo());
    m_redoAction->setEnabled(usable && m_stack->canRedo());
}

void UndoCommands::refreshActions()
{
    // A receiver command holds the list (and, during a login, another type) until it ends.
    if (!m_host.sessionBusy()) {
        m_context.history.sync();
        keepInStep();
    }
    enableActions();
}

void UndoCommands::undo()
{
    step(true);
}

void UndoCommands::redo()
{
    step(false);
}

void UndoCommands::step(bool back)
{
    // Syncs first so that a change made outside the steps is noticed before moving; the action's
    // enabled state then decides whether to move at all.
    refreshActions();
    if (!(back ? m_undoAction : m_redoAction)->isEnabled())
        return;
    if (back)
        m_stack->undo();
    else
        m_stack->redo();
    keepInStep();
    showMove();
}

void UndoCommands::showMove()
{
    m_host.refreshRecordLists();
    m_host.refreshViews();
    // The records that came back or went are selected where the view shows them.
    RecordViews &views = m_views;
    // Any tab other than the memory page uses the file grid.
    RecordGrid *grid = m_host.activeTab() == StatusRefresh::MemoryPage ? views.memoryGrid : views.fileGrid;
    const RecordTableModel *model = grid->recordModel();
    QItemSelection selection;
    int first = -1;
    // Each changed position that the view shows is selected across all its columns, and positions
    // with no row are skipped. The lowest such row becomes current and is scrolled into view.
    for (const int position : m_context.history.lastPositions()) {
        const int row = model->rowOf(position);
        if (row < 0)
            continue;
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
        first = first < 0 ? row : std::min(first, row);
    }
    if (first >= 0) {
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(model->index(first, 0), QItemSelectionModel::NoUpdate);
        grid->scrollTo(model->index(first, 0));
    }
    m_host.requestStatusRefresh();
}
