#include "model/datafilecommands.h"

#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"

#include <QDir>

DataFileCommands::DataFileCommands(DocumentState &state, ReceiverMemory &memory, RecordList &records,
                                   TRxFnc &functions, const AppPaths &paths, DocumentUi &ui)
    : m_state(state)
    , m_memory(memory)
    , m_records(records)
    , m_functions(functions)
    , m_paths(paths)
    , m_ui(ui)
{
}

bool DataFileCommands::settleUnsaved(int questionEntry, bool titledWithCaption)
{
    const DocumentUi::Answer answer = m_ui.askYesNoCancel(UserMessage::fromEntry(questionEntry), titledWithCaption);
    if (answer == DocumentUi::Answer::Cancel)
        return false;
    // Unsaved data is never dropped silently: a save that did not happen stops the command.
    return answer == DocumentUi::Answer::No || Save();
}

bool DataFileCommands::rebuildEmpty(const QString &typeId)
{
    TDevice device;
    const RxDefinitions::LoadResult loaded = RxDefinitions::loadForDataFile(m_paths.rxDef(), typeId, device);
    if (!loaded.ok()) {
        m_ui.showError(loaded.status == RxDefinitions::LoadStatus::NotFound ? UserMessage::fromEntry(85)
                                                                            : loaded.message);
        return false;
    }
    const TRxFnc::LoadResult functions = m_functions.load(typeId);
    if (!functions.ok) {
        m_ui.showError(functions.message);
        return false;
    }
    // Without a block of its own the record count would be another type's.
    if (m_functions.LoadedTypeId != typeId) {
        m_ui.showError(UserMessage::fromEntry(90));
        return false;
    }
    device.RecordCount = m_functions.RecordCount;
    m_memory.Device = device;
    m_memory.MemData.clear();
    RecordCodec::newRecordList(m_memory.Device, m_records);
    return true;
}

bool DataFileCommands::New()
{
    if (m_state.FileOpen && !m_state.FileSaved && !settleUnsaved(84, true))
        return false;
    m_ui.storeFileViewWidths();
    if (!m_state.LoggedIn) {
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
    if (m_state.FileOpen) {
        if (m_state.LoggedIn)
            RecordCodec::newRecordList(m_memory.Device, m_records);
        m_state.FileSaved = true;
        m_state.CurrentFile.clear();
        m_state.MemoryChanged = true;
    }
    m_state.FileOpen = true;
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

bool DataFileCommands::Open()
{
    if (!m_state.FileSaved && !settleUnsaved(97, false))
        return false;
    const QString path = m_ui.chooseOpenFile(QString());
    if (path.isEmpty())
        return false;
    if (!Otevri(path))
        return false;
    m_ui.saveSettings();
    return true;
}

bool DataFileCommands::Save()
{
    bool saved = false;
    if (m_state.FileOpen) {
        saved = m_state.CurrentFile.isEmpty() ? SaveAs() : writeFile(m_state.CurrentFile);
        m_state.FileSaved = saved;
    } else if (m_state.Downloaded) {
        saved = New() && SaveAs();
        m_state.FileSaved = saved;
    }
    m_ui.saveMonitoring();
    return saved;
}

bool DataFileCommands::SaveAs()
{
    if (!m_state.FileOpen && !New())
        return false;
    const QString path = m_ui.chooseSaveFile(m_state.CurrentFile);
    if (path.isEmpty())
        return false;
    m_state.CurrentFile = path;
    m_state.FileSaved = writeFile(path);
    return m_state.FileSaved;
}

bool DataFileCommands::Close()
{
    if (!m_state.FileSaved && !settleUnsaved(84, true))
        return false;
    m_ui.storeFileViewWidths();
    m_state.CurrentFile.clear();
    m_state.FileOpen = false;
    m_ui.refreshViews();
    m_ui.showMemoryView();
    return true;
}

bool DataFileCommands::OpenBackup()
{
    if (!m_state.FileSaved && !settleUnsaved(97, false))
        return false;
    const QString path = m_ui.chooseOpenFile(m_paths.backupDir());
    if (path.isEmpty())
        return false;
    return OtevriBackup(path);
}

bool DataFileCommands::ImportComments()
{
    if (m_ui.askYesNoDefaultNo(UserMessage::fromEntry(96)) == DocumentUi::Answer::No)
        return false;
    const QString path = m_ui.chooseOpenFile(QString());
    if (path.isEmpty())
        return false;
    return importComments(path);
}

bool DataFileCommands::loadAndApply(const QString &path, bool asBackup)
{
    const DataFile::ReadResult read = DataFile::read(path, m_paths.rxDef(), m_state.LoggedIn, m_memory.Device);
    if (!read.ok) {
        m_ui.showError(read.message);
        return false;
    }
    m_ui.storeFileViewWidths();
    m_memory.Device = read.memory.Device;
    m_memory.MemData = read.memory.MemData;
    m_records = read.records;
    if (!read.warning.isNull())
        m_ui.showError(read.warning);
    m_state.FileOpen = true;
    m_state.FileSaved = !asBackup;
    m_state.MemoryChanged = true;
    return true;
}

bool DataFileCommands::Otevri(const QString &path)
{
    // The file becomes the current one only once it has been read, so that a
    // later Save never writes over a file that could not be opened.
    if (!loadAndApply(path, false))
        return false;
    m_state.CurrentFile = path;
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

bool DataFileCommands::OtevriBackup(const QString &path)
{
    if (!loadAndApply(path, true))
        return false;
    if (!m_state.CurrentFile.isEmpty()) {
        const DataFile::ImportResult imported =
            DataFile::importComments(m_state.CurrentFile, m_paths.rxDef(), m_memory.Device, m_records);
        if (!imported.ok)
            m_ui.showError(imported.message);
        else if (!imported.warning.isNull())
            m_ui.showError(imported.warning);
    }
    m_ui.refreshRecordLists();
    m_ui.refreshViews();
    m_ui.loadFileViewWidths();
    m_ui.showFileView();
    return true;
}

bool DataFileCommands::importComments(const QString &path)
{
    const DataFile::ImportResult imported = DataFile::importComments(path, m_paths.rxDef(), m_memory.Device, m_records);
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

QString DataFileCommands::writeBackup(const QDateTime &when)
{
    QDir().mkpath(m_paths.backupDir());
    const QString path = DataFile::backupFileName(m_paths.backupDir(), m_memory.Device.TypeId, when);
    const DataFile::WriteResult written = DataFile::writeBackup(path, m_memory, m_records);
    if (!written.ok) {
        m_ui.showError(written.message);
        return QString();
    }
    return path;
}
