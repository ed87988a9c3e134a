#pragma once

#include "model/apppaths.h"
#include "model/documentstate.h"
#include "model/documentui.h"
#include "model/receivermemory.h"
#include "model/userrecord.h"
#include "model/relayfunctions.h"

#include <QDateTime>

class RecordHistory;

// The file commands of the main window (New, Open, Save, Save as, Close, Open
// backup, Import comments) with their questions and the document state they
// move between. The window supplies the questions and refreshes via DocumentUi.
class DataFileCommands final
{
public:
    DataFileCommands(DocumentState &state, ReceiverMemory &memory, RecordList &records, RelayFunctions &functions,
                     const AppPaths &paths, DocumentUi &ui);

    // The undo history, which starts again whenever a command replaces the list.
    void setHistory(RecordHistory *history) { m_history = history; }

    bool newFile();
    bool open();
    bool save();
    bool saveAs();
    bool close();
    bool openBackup();
    bool importComments();

    // The reader (open), the backup reader (openBackupPath), the comment importer and the writer.
    bool open(const QString &path);
    bool openBackupPath(const QString &path);
    bool importComments(const QString &path);
    bool writeFile(const QString &path);
    // Writes the backup of a download; returns the file name or empty on failure.
    QString writeBackup(const QDateTime &when);

private:
    // Asks entry 84 or 97 about unsaved data; false when the user cancelled or saving failed.
    bool settleUnsaved(int questionEntry, bool titledWithCaption);
    bool loadAndApply(const QString &path, bool asBackup);
    bool rebuildEmpty(const QString &typeId);
    void listReplaced();

    DocumentState &m_state;
    ReceiverMemory &m_memory;
    RecordList &m_records;
    RelayFunctions &m_functions;
    const AppPaths &m_paths;
    DocumentUi &m_ui;
    RecordHistory *m_history = nullptr;
};
