#pragma once

#include <QUndoCommand>

class RecordHistory;

// One step of the record history on the undo stack. The change has been made
// when the step is pushed, so the push itself changes nothing; later undos and
// redos move the history.
class RecordStepCommand final : public QUndoCommand
{
public:
    RecordStepCommand(RecordHistory &history, const QString &text);
    Q_DISABLE_COPY_MOVE(RecordStepCommand)

    void undo() override;
    void redo() override;

private:
    RecordHistory &m_history;
    bool m_pushed = false;
};
