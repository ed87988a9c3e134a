#include "cli/linkhistory.h"

#include "cli/clioutput.h"
#include "model/datafile.h"
#include "model/relayfunctions.h"
#include "online/eventrouting.h"
#include "shell/settingsfile.h"

LinkHistory::LinkHistory(const CliContext &context)
    : m_context(context)
    , m_history(context.paths.historyFile())
    , m_battery(context.paths.lowBattFile())
{
    const auto failed = [this](int entry) { Cli::printError(UserMessage::fromEntry(entry).text(m_context.texts)); };
    QObject::connect(&m_history, &History::storeFailed, failed);
    QObject::connect(&m_battery, &BatteryList::storeFailed, failed);
}

bool LinkHistory::open(const QString &dataFile, const QString &typeId)
{
    const SettingsFile settingsFile(m_context.paths.settingsFile());
    const TavrelSettings settings = settingsFile.load();
    const GridConfig grid = settingsFile.loadGridConfig();
    m_historyLevel = settings.historyMonitorLevel;
    m_batteryLevel = settings.batteryMonitorLevel;
    m_history.setCapacity(settings.historyLength);
    m_battery.setSortColumn(settings.batteryMonitorSortColumn, settings.batteryMonitorSortAscending);

    RelayFunctions functions(m_context.relayFunctionFile);
    functions.load(typeId);
    m_battery.setColumns(ListColumns::battery(functions.perRelay() ? grid.multiVisible : grid.singleVisible));

    if (!dataFile.isEmpty()) {
        DataFile::ReadResult file = DataFile::read(dataFile, m_context.paths.rxDef(), false, ReceiverType());
        if (!file.ok) {
            Cli::printError(file.message.text(m_context.texts));
            return false;
        }
        m_records = file.records;
        m_fileOpen = true;
    }
    m_history.load();
    m_battery.load();
    return true;
}

void LinkHistory::record(const TransmitterEvent &event)
{
    const EventRouting::Route route = EventRouting::route(event, m_batteryLevel, m_historyLevel, m_fileOpen, m_records);
    EventRouting::record(event, route, &m_history, &m_battery, m_records);
}
