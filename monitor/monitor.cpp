/*
 * Holds the message list of the monitoring file together with its file name, saved flag and
 * content flag, and applies each change to them: loading and saving through MonitorFile, adding,
 * updating and removing messages, and adding, editing and removing events. Edits mark the list
 * unsaved and emit stateChanged, together with messagesChanged or eventsChanged for the views.
 * addEvent works on currentMessage and addToActive, which the caller sets first. Adding or editing
 * an event fills the user fields of all events again from the record list that m_records provides.
 */
#include "monitor/monitor.h"

#include "monitor/buttonmatch.h"
#include "monitor/monitorfile.h"
#include "online/eventdecoding.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// Characters 3 to 7 of a serial left at zero: no transmitter was chosen.
bool isBlankSerial(const QString &serial)
{
    // "x000000" gives "00000" and is blank; a serial with fewer than five characters there never
    // matches.
    return QStringView(serial).mid(2, 5) == QLatin1String("00000");
}

} // namespace

Monitor::Monitor(QObject *parent)
    : QObject(parent)
{
}

void Monitor::setSaved(bool saved)
{
    m_saved = saved;
    // Emits even when the flag does not change.
    Q_EMIT stateChanged();
}

Monitor::Result Monitor::load()
{
    // Checked before reading, so that CannotOpen can tell a missing file from an unreadable one.
    const bool present = QFileInfo::exists(m_fileName);
    MonitorFile::ReadResult read = MonitorFile::read(m_fileName);
    // The list is replaced by whatever the read returned, also when it failed.
    m_messages = std::move(read.messages);
    Result result;
    result.message = read.message;
    switch (read.outcome) {
    case MonitorFile::ReadResult::Outcome::Loaded:
        m_hasContent = true;
        // Set directly rather than through setSaved; only a successful load emits stateChanged
        // here.
        m_saved = true;
        result.ok = true;
        Q_EMIT stateChanged();
        break;
    case MonitorFile::ReadResult::Outcome::CannotOpen:
        // A missing file keeps its name, so that a save creates it; a file that
        // is there but unreadable must not be replaced by a save.
        if (present)
            m_fileName.clear();
        break;
    case MonitorFile::ReadResult::Outcome::WrongHeader:
    case MonitorFile::ReadResult::Outcome::Stopped:
        // A cleared name makes save fail instead of overwriting the file.
        m_fileName.clear();
        break;
    }
    // Emitted on every outcome, since the list was replaced in each.
    Q_EMIT messagesChanged();
    return result;
}

Monitor::Result Monitor::save() const
{
    Result result;
    // An empty name and a failed write both give an error from a language entry that carries the
    // file name.
    if (m_fileName.isEmpty() || !MonitorFile::write(m_fileName, m_messages)) {
        result.message = UserMessage::fromEntry(80, m_fileName);
        return result;
    }
    result.ok = true;
    return result;
}

void Monitor::markChanged()
{
    m_saved = false;
    Q_EMIT stateChanged();
}

int Monitor::addMessage(const MonitorMessage &settings)
{
    MonitorMessage m;
    m.takeSettings(settings);
    // With 3 messages the new one is numbered 4, and the index returned is 3.
    m.number = count() + 1;
    m_messages.append(m);
    m_hasContent = true;
    markChanged();
    Q_EMIT messagesChanged();
    return count() - 1;
}

void Monitor::updateMessage(int index, const MonitorMessage &settings)
{
    if (index < 0 || index >= count())
        return;
    m_messages[index].takeSettings(settings);
    markChanged();
    Q_EMIT messagesChanged();
}

void Monitor::removeMessages(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    // Sorted and without duplicates, the indexes are removed from the highest down, so no removal
    // shifts one still to come: {4, 1, 4} becomes {1, 4} and removes 4, then 1.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool removed = false;
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it < 0 || *it >= count())
            continue;
        m_messages.removeAt(*it);
        removed = true;
    }
    // When every index was out of range nothing is marked and no signal goes out.
    if (!removed)
        return;
    // Numbers are given again from 1, so they stay consecutive after the gaps.
    for (int i = 0; i < count(); ++i)
        m_messages[i].number = i + 1;
    // currentMessage is moved to the last message, or to -1 when the list is now empty.
    if (currentMessage >= count())
        currentMessage = count() - 1;
    markChanged();
    Q_EMIT messagesChanged();
}

Monitor::AddOutcome Monitor::addEvent(const QString &serial, const QString &button, const EventEditor &editor)
{
    // No valid current message counts as Blank, which the page does not report.
    if (currentMessage < 0 || currentMessage >= count())
        return AddOutcome::Blank;
    const EventList list = addToActive ? EventList::Activating : EventList::Deactivating;
    MonitorEvent event{serial, button, {}};
    // The editor's result is not used: the serial is checked after editing, so a cancelled dialog
    // leaves a blank serial that is dropped.
    if (editor)
        editor(event);
    if (isBlankSerial(event.serial))
        return AddOutcome::Blank;
    QList<MonitorEvent> &events = m_messages[currentMessage].events(list);
    // A duplicate means the same serial and button in the same list; the other list may hold the
    // same pair.
    const bool known = std::any_of(events.cbegin(), events.cend(), [&event](const MonitorEvent &e) {
        return e.serial == event.serial && e.button == event.button;
    });
    if (known)
        return AddOutcome::Duplicate;
    events.append(event);
    markChanged();
    // Fields are filled before the signals, so views read the new values.
    refreshComments();
    Q_EMIT eventsChanged(currentMessage, list);
    Q_EMIT messagesChanged();
    return AddOutcome::Added;
}

void Monitor::removeEvent(int message, EventList list, int index)
{
    if (message < 0 || message >= count())
        return;
    QList<MonitorEvent> &events = m_messages[message].events(list);
    if (index < 0 || index >= events.size())
        return;
    events.removeAt(index);
    markChanged();
    Q_EMIT eventsChanged(message, list);
}

bool Monitor::editEvent(int message, EventList list, int index, const EventEditor &editor)
{
    if (message < 0 || message >= count())
        return false;
    QList<MonitorEvent> &events = m_messages[message].events(list);
    if (index < 0 || index >= events.size() || !editor)
        return false;
    // The editor works on a copy, so a rejected edit leaves the stored event as it was.
    MonitorEvent edited = events.at(index);
    if (!editor(edited))
        return false;
    events[index] = edited;
    refreshComments();
    markChanged();
    Q_EMIT eventsChanged(message, list);
    return true;
}

void Monitor::refreshComments()
{
    const RecordList *records = m_records ? m_records() : nullptr;
    // Without a record list nothing is filled and stateChanged is not emitted.
    if (!records)
        return;
    const ButtonRule rule = [](const QString &eventButton, const QString &recordButton) {
        return buttonsMatch(eventButton, recordButton, 1);
    };
    // The records of each transmitter code the events name, in list order behind
    // an unused entry 0, so that thousands of events do not each scan the whole
    // record list, and a long list is not copied for the few codes in use.
    QHash<QString, RecordList> byCode;
    for (const MonitorMessage &m : std::as_const(m_messages)) {
        for (const QList<MonitorEvent> *events : {&m.activating, &m.deactivating}) {
            for (const MonitorEvent &e : *events)
                byCode.insert(e.serial.mid(2, 5), RecordList{UserRecord{}});
        }
    }
    // Entry 0 of the record list is skipped, and the scan ends at once when no event names a code.
    for (qsizetype k = 1; !byCode.isEmpty() && k < records->size(); ++k) {
        const UserRecord &r = records->at(k);
        if (r.empty)
            continue;
        const auto same = byCode.find(r.code);
        if (same != byCode.end())
            same->append(r);
    }
    const RecordList none;
    for (MonitorMessage &m : m_messages) {
        for (QList<MonitorEvent> *events : {&m.activating, &m.deactivating}) {
            for (MonitorEvent &e : *events) {
                const auto found = byCode.constFind(e.serial.mid(2, 5));
                fillUserFields(e.user, e.serial, e.button, found == byCode.cend() ? none : *found, rule);
            }
        }
    }
    // The fields changed but the saved flag is left alone, so views update without the file being
    // marked changed.
    Q_EMIT stateChanged();
}
