#pragma once

#include "model/userrecord.h"

#include <QString>

#include <optional>

class RecordGrid;
class RecordViews;
class RecordEditDialog;
class RecordHost;
struct MainContext;

// Add, Edit, Delete, Cut and Paste on the memory and file views, and the Add
// button of the online panel. None of them talks to the receiver: they change
// the record list and leave saving and upload to the user.
class RecordCommands final
{
public:
    RecordCommands(MainContext &context, RecordViews &views, RecordEditDialog &editForm, RecordHost &host);
    Q_DISABLE_COPY_MOVE(RecordCommands)

    void addRecord();
    void editRecord();
    void deleteRecords();
    // Copy and Delete of the selected rows as one step.
    void cutRecords();
    // The rows on the clipboard into the empty positions from the lowest
    // selected position onward (from position 1 when no row is selected).
    void pasteRecords();
    // True when Cut has rows to take and Paste has rows of the view's own
    // columns and room for all of them.
    bool canCut() const;
    bool canPaste() const;
    // The last received transmitter (serial number and button as the online
    // panel shows them) into the first free position; false when cancelled or full.
    bool addReceived(const QString &serial, const QString &button);

private:
    // The view of the active tab when it is a record view that is shown.
    RecordGrid *activeGrid() const;
    void prepareEditForm(UserRecord *record, bool withLabels);
    bool showEditForm(UserRecord *record, bool withLabels);
    void markChanged();
    struct PasteSource;
    std::optional<PasteSource> pasteSource() const;

    MainContext &m_context;
    RecordViews &m_views;
    RecordEditDialog &m_editForm;
    RecordHost &m_host;
};
