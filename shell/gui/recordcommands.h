#pragma once

#include "model/tdata.h"

#include <QString>

class RecordGrid;
class RecordViews;
class TEditForm;
class TMainForm;
struct MainContext;

// Add, Edit and Delete on the memory and file views, and the Add button of the
// online panel. None of them talks to the receiver: they change the record
// list and leave saving and upload to the user.
class RecordCommands final
{
public:
    RecordCommands(MainContext &context, RecordViews &views, TEditForm &editForm, TMainForm &window);
    Q_DISABLE_COPY_MOVE(RecordCommands)

    void MenuAddClick();
    void MenuEditClick();
    void MenuDeleteClick();
    // The last received transmitter (serial number and button as the online
    // panel shows them) into the first free position; false when cancelled or full.
    bool addReceived(const QString &serial, const QString &button);

private:
    // The view of the active tab when it is a record view that is shown.
    RecordGrid *activeGrid() const;
    void prepareEditForm(TData *record, bool withLabels);
    bool showEditForm(TData *record, bool withLabels);
    void markChanged();

    MainContext &m_context;
    RecordViews &m_views;
    TEditForm &m_editForm;
    TMainForm &m_window;
};
