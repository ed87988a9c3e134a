/*
 * Forwards undo-stack moves to the record history, skipping the redo that QUndoStack::push runs at
 * once.
 */
#include "shell/gui/records/recordstepcommand.h"

#include "model/recordhistory.h"

RecordStepCommand::RecordStepCommand(RecordHistory &history, const QString &text)
    : QUndoCommand(text)
    , m_history(history)
{
}

void RecordStepCommand::undo()
{
    m_history.undo();
}

void RecordStepCommand::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_history.redo();
}
