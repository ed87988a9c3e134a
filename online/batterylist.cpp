/*
 * Keeps the battery list in memory and hands it to its ListStore after every change through
 * stored(), which saves and then emits changed(). add() finds or creates the entry for a report,
 * tops up its user fields from the records and re-sorts by the stored column; since sort() itself
 * stores, each accepted report ends in one save. load() waits for the store to finish its writes
 * before reading the file, then replaces the entries and forgets the current row. appendLine and
 * parseLine use the same field order: serial, state, time, user id, then the four user texts.
 */
#include "online/batterylist.h"

#include "online/eventdecoding.h"
#include "online/eventlistfile.h"

BatteryList::BatteryList(const QString &path, QObject *parent)
    : QObject(parent)
    , m_store(path)
    , m_columns({ListField::Serial, ListField::State, ListField::Time, ListField::UserId, ListField::User1,
                 ListField::User2, ListField::User3, ListField::User4})
    , m_clock(EventListFile::now)
{
}

void BatteryList::setSortColumn(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
}

void BatteryList::add(const QString &serial, bool lowBattery, const RecordList &records)
{
    // Serials starting with "A" belong to input modules, which get no entry.
    if (serial.startsWith(QLatin1Char('A')))
        return;
    qsizetype at = -1;
    // Searching from the end means that a file holding a serial twice has its last entry updated.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).serial == serial) {
            at = i;
            break;
        }
    }
    if (at >= 0) {
        BatteryEntry &e = m_entries[at];
        // Every report refreshes the time, even one that leaves the state as it is.
        e.time = EventListFile::wallTime(m_clock());
        // Only 0 and 1 move: a good report turns low into changed and a low one turns changed back
        // into low, while any other stored value stays untouched.
        if (e.state == BatteryEntry::kLow && !lowBattery)
            e.state = BatteryEntry::kChanged;
        else if (e.state == BatteryEntry::kChanged && lowBattery)
            e.state = BatteryEntry::kLow;
    } else if (lowBattery) {
        BatteryEntry e;
        e.serial = serial;
        e.time = EventListFile::wallTime(m_clock());
        m_entries.append(std::move(e));
        at = m_entries.size() - 1;
    } else {
        return;
    }
    // TopUp with no button and no rule fills only the empty fields, taking them from any record
    // whose key matches the serial.
    fillUserFields(m_entries[at].user, serial, {}, records, {}, FillMode::TopUp);
    EventListFile::keepOnOneLine(m_entries[at].user);
    // This sort also stores, so a good report for an unknown transmitter, which returned above, is
    // the only report that writes nothing.
    sort(m_sortColumn, m_sortAscending);
}

void BatteryList::appendLine(QByteArray &out, const BatteryEntry &e)
{
    const UserFields &u = e.user;
    // Only the texts are counted here; the state, the time and the user id fit in the per-field
    // allowance that LineWriter adds for each of the kMaxFields fields.
    EventListFile::LineWriter w(out, e.serial.size() + u.user1.size() + u.user2.size() + u.user3.size() + u.user4.size(),
                                kMaxFields);
    w.field(e.serial);
    w.field(e.state);
    w.timeField(e.time);
    w.field(u.userId);
    w.field(u.user1);
    w.field(u.user2);
    w.field(u.user3);
    w.field(u.user4);
}

void BatteryList::save()
{
    m_store.store(EventListFile::encodeEntries(m_entries, appendLine));
}

void BatteryList::stored()
{
    save();
    Q_EMIT changed();
}

BatteryEntry BatteryList::parseLine(QByteArrayView line, TextPool &texts, bool &timeOk, bool & /*asWritten*/)
{
    BatteryEntry e;
    const LineFields f(line, kMaxFields);
    e.serial = texts.take(f.at(1));
    e.state = EventListFile::numberOr0(f.at(2));
    timeOk = EventListFile::takeTime(f, e.time);
    e.user.userId = EventListFile::numberOr0(f.at(4));
    e.user.user1 = texts.take(f.at(5));
    e.user.user2 = texts.take(f.at(6));
    e.user.user3 = texts.take(f.at(7));
    e.user.user4 = texts.take(f.at(8));
    return e;
}

std::optional<EventListFile::Stop> BatteryList::load()
{
    // The file is read only once it holds what was handed over.
    m_store.finish(QDeadlineTimer(ListStore::kFinishMs));
    EventListFile::releaseList(m_entries);
    EventListFile::Loaded<BatteryEntry> loaded = EventListFile::loadEntries<BatteryEntry>(path(), parseLine);
    m_entries = std::move(loaded.entries);
    // Row indices of the old list mean nothing in the loaded one.
    m_current = -1;
    m_store.loaded(loaded.stop);
    Q_EMIT changed();
    return loaded.stop;
}

void BatteryList::remove(int index)
{
    removeRange(index, index);
}

void BatteryList::removeRange(int first, int last)
{
    first = qMax(0, first);
    // Clamping example: removeRange(-3, 99) on 5 entries removes rows 0..4; on an empty list first
    // > last, so nothing is removed or stored.
    last = qMin(int(m_entries.size()) - 1, last);
    if (first > last)
        return;
    m_entries.remove(first, last - first + 1);
    // A current row past the range moves down by the count removed, so removing rows 1..2 turns
    // current 4 into 2; a current row inside the range is lost.
    if (m_current > last)
        m_current -= last - first + 1;
    else if (m_current >= first)
        m_current = -1;
    stored();
}

void BatteryList::removeChanged()
{
    QList<BatteryEntry> kept;
    int current = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).state > 0)
            continue;
        // The current entry's new index is its position among the kept ones.
        if (i == m_current)
            current = int(kept.size());
        kept.append(std::move(m_entries[i]));
    }
    m_entries = std::move(kept);
    m_current = current;
    stored();
}

void BatteryList::clearAll()
{
    m_entries.clear();
    m_current = -1;
    stored();
}

void BatteryList::refillUsers(const RecordList &records)
{
    for (BatteryEntry &e : m_entries) {
        // Replace mode rebuilds the fields from the records, so texts of records that no longer
        // match are dropped.
        fillUserFields(e.user, e.serial, {}, records);
        EventListFile::keepOnOneLine(e.user);
    }
    stored();
}

void BatteryList::sort(int column, bool ascending)
{
    // A column outside the list skips the sort but still stores, so the list is still saved and
    // changed() is still emitted.
    if (column >= 0 && column < m_columns.size()) {
        const ListField field = m_columns.at(column);
        const auto key = [field](const BatteryEntry &e) {
            switch (field) {
            case ListField::Serial:
                return ListSort::textKey(e.serial);
            case ListField::State:
                return ListSort::numberKey(e.state);
            case ListField::Time:
                return ListSort::timeKey(e.time);
            default:
                return userFieldKey(e.user, field);
            }
        };
        // The current row's index goes through the sort, and the value the sort returns replaces
        // it.
        m_current = ListSort::sort(m_entries, key, ascending, m_current);
    }
    stored();
}
