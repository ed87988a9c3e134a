#pragma once

#include "model/userrecord.h"

#include <QString>

class RecordGrid;
class RecordViews;
class RecordEditDialog;
class MainWindow;
struct MainContext;

// Add, Edit and Delete on the memory and file views, and the Add button of the
// online panel. None of them talks to the receiver: they change the record
// list and leave saving and upload to the user.
class RecordCommands final
{
public:
    RecordCommands(MainContext &context, RecordViews &views, RecordEditDialog &editForm, MainWindow &window);
    Q_DISABLE_COPY_MOVE(RecordCommands)

    void addRecord();
    void editRecord();
    void deleteRecords();
    // The last received transmitter (serial number and button as the online
    // panel shows them) into the first free position; false when cancelled or full.
    bool addReceived(const QString &serial, const QString &button);

private:
    // The view of the active tab when it is a record view that is shown.
    RecordGrid *activeGrid() const;
    void prepareEditForm(UserRecord *record, bool withLabels);
    bool showEditForm(UserRecord *record, bool withLabels);
    void markChanged();

    MainContext &m_context;
    RecordViews &m_views;
    RecordEditDialog &m_editForm;
    MainWindow &m_window;
};
