#pragma once

#include "model/recordhistory.h"

#include <QObject>
#include <QString>

class RecordHost;
class RecordViews;
class QAction;
class QUndoStack;
struct MainContext;

// Undo and redo of the record changes in the main window: an undo stack that
// follows the record history, the Edit menu's Undo and Redo items, and the
// refreshes of the views and marks after each step.
class UndoCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UndoCommands)

public:
    UndoCommands(MainContext &context, RecordViews &views, RecordHost &host, QAction *undoAction,
                 QAction *redoAction, QObject *parent);

    QUndoStack *stack() const { return m_stack; }

    void undo();
    void redo();
    void applyTexts(const QString &languageCode);
    // Takes in what changed outside the steps and enables Undo and Redo on a
    // record view that is shown, while no receiver command runs.
    void refreshActions();

private:
    void pushStep(RecordHistory::Kind kind);
    void clearStack();
    // The history and the stack must stand at the same step; when they do
    // not, both start again from the list as it is.
    void keepInStep();
    bool recordViewActive() const;
    void enableActions();
    void step(bool back);
    // Refreshes the views and lists and selects the records the step changed.
    void showMove();

    MainContext &m_context;
    RecordViews &m_views;
    RecordHost &m_host;
    QAction *m_undoAction;
    QAction *m_redoAction;
    QUndoStack *m_stack;
};
