/*
 * Keeps the history and battery lists for the service and reports battery list changes as signals.
 * open stores the levels, records and file flag and loads both files. record routes each event
 * through EventRouting and, when the battery list was touched, compares it with m_told, the
 * entries last reported. finish waits on both stores under one shared deadline.
 */
#include "service/servicelists.h"

#include "online/eventrouting.h"

#include <QDeadlineTimer>

ServiceLists::ServiceLists(const QString &historyPath, const QString &batteryPath, QObject *parent)
    : QObject(parent)
    , m_history(historyPath)
    , m_battery(batteryPath)
{
    // Store problems from both lists are passed on as this object's problem signal.
    connect(&m_history.store(), &ListStore::problem, this, &ServiceLists::problem);
    connect(&m_battery.store(), &ListStore::problem, this, &ServiceLists::problem);
}

std::optional<QString> ServiceLists::open(const Levels &levels, const RecordList &records, bool fileOpen)
{
    m_levels = levels;
    m_records = records;
    m_fileOpen = fileOpen;
    m_history.setCapacity(levels.historyLength);
    m_battery.setSortColumn(levels.batterySortColumn, levels.batterySortAscending);
    for (ListStore *store : {&m_history.store(), &m_battery.store()}) {
        const QString path = store->path();
        const std::optional<EventListFile::Stop> stop =
            store == &m_history.store() ? m_history.load() : m_battery.load();
        // Only a CannotRead stop fails open; any other stop still lets the service start.
        if (stop && stop->why == EventListFile::Stop::Why::CannotRead)
            return path + QStringLiteral(": cannot be read");
    }
    // The loaded entries count as already told, so the first compare reports only later
    // differences.
    m_told = m_battery.entries();
    return std::nullopt;
}

void ServiceLists::record(const TransmitterEvent &event)
{
    const EventRouting::Route route =
        EventRouting::route(event, m_levels.battery, m_levels.history, m_fileOpen, m_records);
    EventRouting::record(event, route, &m_history, &m_battery, m_records);
    if (route.battery)
        compareBattery();
}

void ServiceLists::compareBattery()
{
    const QList<BatteryEntry> &now = m_battery.entries();
    for (const BatteryEntry &e : now) {
        const auto old = std::find_if(m_told.cbegin(), m_told.cend(),
                                      [&e](const BatteryEntry &t) { return t.serial == e.serial; });
        // An entry is reported when its serial is new or when it differs from the entry last told.
        if (old == m_told.cend() || !(*old == e))
            Q_EMIT batteryEntryChanged(e);
    }
    // Serials that left the list are reported after all the changes.
    for (const BatteryEntry &t : std::as_const(m_told)) {
        if (std::none_of(now.cbegin(), now.cend(), [&t](const BatteryEntry &e) { return e.serial == t.serial; }))
            Q_EMIT batteryEntryRemoved(t.serial);
    }
    m_told = now;
}

bool ServiceLists::finish()
{
    // One deadline serves both stores: the battery store gets whatever time the history store
    // leaves.
    const QDeadlineTimer deadline(ListStore::kFinishMs);
    const bool history = m_history.store().finish(deadline);
    // Both finish calls run even when the first one fails.
    const bool battery = m_battery.store().finish(deadline);
    return history && battery;
}
