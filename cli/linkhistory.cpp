/*
 * Keeps the history and battery lists that the events subcommand fills. The constructor routes
 * both stores' problem signals to stderr. open then takes the levels, length and sort from the
 * settings file, the battery columns from the relay layout, and the records of an optional data
 * file, and loads both list files. record routes each event and prints what the stores have
 * reported since, and finish waits for the last stores. open is meant to run before the first
 * record, and finish once at the end.
 */
#include "cli/linkhistory.h"

#include "cli/clioutput.h"
#include "model/datafile.h"
#include "model/relayfunctions.h"
#include "online/eventrouting.h"
#include "settings/settingsfile.h"

LinkHistory::LinkHistory(const CliContext &context)
    : m_context(context)
    , m_history(context.paths.historyFile())
    , m_battery(context.paths.lowBattFile())
{
    // One printer serves both stores, so a failure of either file is printed as that store words
    // it, in the context's language.
    const auto report = [this](const UserMessage &message) { this->report(message); };
    QObject::connect(&m_history.store(), &ListStore::problem, report);
    QObject::connect(&m_battery.store(), &ListStore::problem, report);
}

void LinkHistory::report(const UserMessage &message) const
{
    Cli::printError(message.text(m_context.texts));
}

bool LinkHistory::open(const QString &dataFile, const QString &typeId)
{
    const SettingsFile settingsFile(m_context.paths.settingsFile());
    const TavrelSettings settings = settingsFile.load();
    const GridConfig grid = settingsFile.loadGridConfig();
    // The levels are kept for record; if open is never called, the defaults of 3 from the header
    // apply.
    m_historyLevel = settings.historyMonitorLevel;
    m_batteryLevel = settings.batteryMonitorLevel;
    m_history.setCapacity(settings.historyLength);
    m_battery.setSortColumn(settings.batteryMonitorSortColumn, settings.batteryMonitorSortAscending);

    RelayFunctions functions(m_context.relayFunctionFile);
    functions.load(typeId);
    // Relay functions set per relay take the grid's multi-relay visible fields as battery columns;
    // otherwise the single-relay ones.
    m_battery.setColumns(ListColumns::battery(functions.perRelay() ? grid.multiVisible : grid.singleVisible));

    if (!dataFile.isEmpty()) {
        // A bad data file ends open before either list file is loaded.
        DataFile::ReadResult file = DataFile::read(dataFile, m_context.paths.rxDef(), false, ReceiverType());
        if (!file.ok) {
            Cli::printError(file.message.text(m_context.texts));
            return false;
        }
        m_records = file.records;
        m_fileOpen = true;
    }
    // Both lists are loaded even when the first fails, so each prints its own problem. Only a
    // CannotRead stop fails open; a list stopped for any other reason still lets recording go on.
    const std::optional<EventListFile::Stop> history = m_history.load();
    const std::optional<EventListFile::Stop> battery = m_battery.load();
    const auto unreadable = [](const std::optional<EventListFile::Stop> &stop) {
        return stop && stop->why == EventListFile::Stop::Why::CannotRead;
    };
    return !unreadable(history) && !unreadable(battery);
}

void LinkHistory::record(const TransmitterEvent &event)
{
    // The route depends on the event, both levels, and whether a data file is open with its
    // records; record then applies it to both lists.
    const EventRouting::Route route = EventRouting::route(event, m_batteryLevel, m_historyLevel, m_fileOpen, m_records);
    EventRouting::record(event, route, &m_history, &m_battery, m_records);
    // No event loop runs here: what the stores have done since is told now.
    m_history.store().collect();
    m_battery.store().collect();
}

int LinkHistory::finish()
{
    // One deadline is shared, so the two waits together last at most kFinishMs, not twice that.
    const QDeadlineTimer deadline(ListStore::kFinishMs);
    const bool history = m_history.store().finish(deadline);
    const bool battery = m_battery.store().finish(deadline);
    // Both finish calls have already run, so the battery store is waited for even when the history
    // store failed.
    return history && battery ? CliExit::Success : CliExit::FileError;
}
