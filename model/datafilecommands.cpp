/*
 * Carries out the file commands on the state, memory and record list that the window owns and
 * passes in by reference, with every question, file choice and refresh going through DocumentUi.
 * The public commands first settle unsaved changes through settleUnsaved, which may run save, and
 * then call the path-taking methods. Those methods read or write through DataFile and change the
 * shared state only after success. Reading goes through loadAndApply, which leaves memory and
 * records untouched when the read fails. Whenever a command swaps the record list, listReplaced
 * clears the undo history if one was set.
 */
#include "model/datafilecommands.h"

#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/recordhistory.h"
#include "model/rxdefinitions.h"

#include <QDir>

// Only references are held, so every argument must outlive this object.
DataFileCommands::DataFileCommands(DocumentState &state, ReceiverMemory &memory, RecordList &records,
                                   RelayFunctions &functions, const AppPaths &paths, DocumentUi &ui)
    : m_state(state)
    , m_memory(memory)
    , m_records(records)
    , m_functions(functions)
    , m_paths(paths)
    , m_ui(ui)
{
}

// Returns true when the command may go on: on No, or on Yes when save succeeds; save may itself
// open a file dialog, and cancelling it counts as a failed save.
bool DataFileCommands::settleUnsaved(int questionEntry, bool titledWithCaption)
{
    const DocumentUi::Answer answer = m_ui.askYesNoCancel(UserMessage::fromEntry(questionEntry), titledWithCaption);
    if (answer == DocumentUi::Answer::Cancel)
        return false;
    // Unsaved data is never dropped silently: a save that did not happen stops the command.
    return answer == DocumentUi::Answer::No || save();
}

// With no history set this does nothing; otherwise undo can no longer step back past the list just
// installed.
void DataFileCommands::listReplaced()
{
    if (m_history)
        m_history->clear();
}

// Installs the device for typeId, empties the memory image and builds a fresh record list; on any
// failure it shows an error and returns false with m_memory and m_records unchanged.
bool DataFileCommands::rebuildEmpty(const QString &typeId)
{
    ReceiverType device;
    const RxDefinitions::LoadResult loaded = RxDefinitions::loadForDataFile(m_paths.rxDef(), typeId, device);
    if (!loaded.ok()) {
        // A type missing from the definitions gets the fixed entry 85; other load failures show
        // the loader's own message.
        m_ui.showError(loaded.status == RxDefinitions::LoadStatus::NotFound ? UserMessage::fromEntry(85)
                                                                            : loaded.message);
        return false;
    }
    const RelayFunctions::LoadResult functions = m_functions.load(typeId);
    if (!functions.ok) {
        m_ui.showError(functions.message);
        return false;
    }
    // Without a block of its own the record count would be another type's.
    if (m_functions.loadedTypeId != typeId) {
        m_ui.showError(UserMessage::fromEntry(90));
        return false;
    }
    // The record count from the relay functions is set before the device is installed, so
    // newRecordList sees it.
    device.recordCount = m_functions.recordCount;
    m_memory.receiverType = device;
    m_memory.memoryImage.clear();
    RecordCodec::newRecordList(m_memory.receiverType, m_records);
    return true;
}

// Logged out, the user picks a type and the list is rebuilt empty for it; logged in, the
// receiver's device is kept.
bool DataFileCommands::newFile()
{
    if (m_state.fileOpen && !m_state.fileSaved && !settleUnsaved(84, true))
        return false;
    m_ui.storeFileViewWidths();
    if (!m_state.loggedIn) {
        const RxDefinitions::TypeListResult types = RxDefinitions::readTypeList(m_paths.rxDef());
        if (!types.ok()) {
            m_ui.showError(types.message);
            return false;
        }
        const std::optional<QString> typeId = m_ui.chooseReceiverType(types.types);
        if (!typeId)
            return false;
        if (!rebuildEmpty(*typeId))
            return false;
    }
    // Logged in without a file, the new file keeps the receiver's records.
    const bool replaced = m_state.fileOpen || !m_state.loggedIn;
    // A new file over an open one starts unnamed and counted as saved; logged in, its list is
    // rebuilt empty for the receiver's type.
    if (m_state.fileOpen) {
        if (m_state.loggedIn)
            RecordCodec::newRecordList(m_memory.receiverType, m_records);
        m_state.fileSaved = true;
        m_state.currentFile.clear();
        m_state.memoryChanged = true;
    }
    m_state.fileOpen = true;
    if (replaced)
        listReplaced();
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

// Settings are stored only after the chosen file was opened.
bool DataFileCommands::open()
{
    if (!m_state.fileSaved && !settleUnsaved(97, false))
        return false;
    const QString path = m_ui.chooseOpenFile(QString());
    if (path.isEmpty())
        return false;
    if (!open(path))
        return false;
    m_ui.saveSettings();
    return true;
}

// With a file open, an unnamed one goes to Save as; with no file but downloaded data, a new file
// is made around the records and saved under a chosen name; otherwise it returns false and
// fileSaved is untouched. The monitoring is saved in every case, even when the data file was not.
bool DataFileCommands::save()
{
    bool saved = false;
    if (m_state.fileOpen) {
        saved = m_state.currentFile.isEmpty() ? saveAs() : writeFile(m_state.currentFile);
        m_state.fileSaved = saved;
    } else if (m_state.downloaded) {
        // newFile leaves fileOpen set, so saveAs goes straight to its file dialog.
        saved = newFile() && saveAs();
        m_state.fileSaved = saved;
    }
    m_ui.saveMonitoring();
    return saved;
}

// The chosen path becomes the current file before the write, so it stays current with fileSaved
// false when the write fails.
bool DataFileCommands::saveAs()
{
    if (!m_state.fileOpen && !newFile())
        return false;
    const QString path = m_ui.chooseSaveFile(m_state.currentFile);
    if (path.isEmpty())
        return false;
    m_state.currentFile = path;
    m_state.fileSaved = writeFile(path);
    return m_state.fileSaved;
}

// Only the file name and fileOpen are cleared; memory and records stay in place for the memory
// view.
bool DataFileCommands::close()
{
    if (!m_state.fileSaved && !settleUnsaved(84, true))
        return false;
    m_ui.storeFileViewWidths();
    m_state.currentFile.clear();
    m_state.fileOpen = false;
    listReplaced();
    m_ui.refreshViews();
    m_ui.showMemoryView();
    return true;
}

// The file dialog starts in the backup folder.
bool DataFileCommands::openBackup()
{
    if (!m_state.fileSaved && !settleUnsaved(97, false))
        return false;
    const QString path = m_ui.chooseOpenFile(m_paths.backupDir());
    if (path.isEmpty())
        return false;
    return openBackupPath(path);
}

// Only the answer No stops the command before any file dialog.
bool DataFileCommands::importComments()
{
    if (m_ui.askYesNoDefaultNo(UserMessage::fromEntry(96)) == DocumentUi::Answer::No)
        return false;
    const QString path = m_ui.chooseOpenFile(QString());
    if (path.isEmpty())
        return false;
    // Comments filled in from another file are no step of their own; the
    // history does not reach behind them.
    if (!importComments(path))
        return false;
    listReplaced();
    return true;
}

// DataFile::read works on its own copies, so a failed read leaves m_memory and m_records as they
// were. A backup opens with fileSaved false, so closing it asks first. A warning is shown after
// the new list is in place and does not stop the open.
bool DataFileCommands::loadAndApply(const QString &path, bool asBackup)
{
    const DataFile::ReadResult read = DataFile::read(path, m_paths.rxDef(), m_state.loggedIn, m_memory.receiverType);
    if (!read.ok) {
        m_ui.showError(read.message);
        return false;
    }
    // The widths are stored before the list changes; the callers restore them with
    // loadFileViewWidths.
    m_ui.storeFileViewWidths();
    m_memory.receiverType = read.memory.receiverType;
    m_memory.memoryImage = read.memory.memoryImage;
    m_records = read.records;
    if (!read.warning.isNull())
        m_ui.showError(read.warning);
    m_state.fileOpen = true;
    m_state.fileSaved = !asBackup;
    m_state.memoryChanged = true;
    listReplaced();
    return true;
}

bool DataFileCommands::open(const QString &path)
{
    // The file becomes the current one only once it has been read, so that a
    // later Save never writes over a file that could not be opened.
    if (!loadAndApply(path, false))
        return false;
    m_state.currentFile = path;
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

// currentFile is not changed by a backup, so when a file was current, its computer-only fields
// fill the unset fields of the backup's records. An import failure only shows an error and the
// backup stays open.
bool DataFileCommands::openBackupPath(const QString &path)
{
    if (!loadAndApply(path, true))
        return false;
    if (!m_state.currentFile.isEmpty()) {
        const DataFile::ImportResult imported =
            DataFile::importComments(m_state.currentFile, m_paths.rxDef(), m_memory.receiverType, m_records);
        if (!imported.ok)
            m_ui.showError(imported.message);
        else if (!imported.warning.isNull())
            m_ui.showError(imported.warning);
        // The history starts from the list with its comments, as after an
        // import of comments, and lets go of the copy from before them.
        if (imported.ok)
            listReplaced();
    }
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

bool DataFileCommands::importComments(const QString &path)
{
    // The history is not cleared here; the public importComments does that after success.
    const DataFile::ImportResult imported = DataFile::importComments(path, m_paths.rxDef(), m_memory.receiverType, m_records);
    if (!imported.ok) {
        m_ui.showError(imported.message);
        return false;
    }
    if (!imported.warning.isNull())
        m_ui.showError(imported.warning);
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    return true;
}

// fileSaved is left to the callers; the views refresh only after a successful write.
bool DataFileCommands::writeFile(const QString &path)
{
    const DataFile::WriteResult written = DataFile::write(path, m_memory, m_records);
    if (!written.ok) {
        m_ui.showError(written.message);
        return false;
    }
    m_ui.refreshViews();
    return true;
}

// The name is built from the receiver type and the given time; an empty return tells the caller
// that the error has already been shown.
QString DataFileCommands::writeBackup(const QDateTime &when)
{
    QDir().mkpath(m_paths.backupDir());
    const QString path = DataFile::backupFileName(m_paths.backupDir(), m_memory.receiverType.typeId, when);
    const DataFile::WriteResult written = DataFile::writeBackup(path, m_memory, m_records);
    if (!written.ok) {
        m_ui.showError(written.message);
        return QString();
    }
    return path;
}
