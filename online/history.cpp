#include "online/history.h"

#include "online/eventdecoding.h"
#include "online/eventlistfile.h"

#include <algorithm>
#include <numeric>

History::History(const QString &path, QObject *parent)
    : QObject(parent)
    , m_store(path)
    , m_clock(EventListFile::now)
{
}

void History::setCapacity(int length)
{
    m_capacity = qMax(1, length);
}

void History::add(const QString &serial, const QString &buttonDigit, bool lowBattery, const RecordList &records)
{
    HistoryEntry e;
    e.time = EventListFile::wallTime(m_clock());
    e.lowBattery = lowBattery;
    e.serial = serial;
    e.button = buttonStateText(serial, buttonDigit);
    fillUserFields(e.user, serial, buttonDigit, records, haveCommonButton);
    EventListFile::keepOnOneLine(e.user);
    // A list loaded longer than the capacity keeps its length.
    const bool full = m_entries.size() >= m_capacity;
    if (m_storedValid) {
        QByteArray bytes;
        bytes.reserve(m_stored.size() + 256);
        appendLine(bytes, e);
        // The last line goes with the last entry.
        const qsizetype keep = full ? m_stored.lastIndexOf('\n', m_stored.size() - 2) + 1 : m_stored.size();
        bytes.append(m_stored.constData(), keep);
        m_stored = std::move(bytes);
    }
    m_entries.prepend(std::move(e));
    if (full)
        m_entries.removeLast();
    if (m_current >= 0)
        m_current = m_current + 1 < m_entries.size() ? m_current + 1 : -1;
    save();
    Q_EMIT changed();
}

void History::appendLine(QByteArray &out, const HistoryEntry &e)
{
    const UserFields &u = e.user;
    EventListFile::LineWriter w(out, e.serial.size() + e.button.size() + u.user1.size() + u.user2.size() + u.user3.size()
                                         + u.user4.size(), kMaxFields);
    w.field(e.serial);
    w.field(e.button);
    w.timeField(e.time);
    w.field(e.lowBattery ? 1 : 0);
    w.field(u.userId);
    w.field(u.user1);
    w.field(u.user2);
    w.field(u.user3);
    w.field(u.user4);
}

void History::save()
{
    m_asLoaded = false;
    if (!m_storedValid) {
        m_stored = EventListFile::encodeEntries(m_entries, appendLine);
        m_storedValid = true;
    }
    m_store.store(m_stored);
}

HistoryEntry History::parseLine(QByteArrayView line, TextPool &texts, bool &timeOk, bool &asWritten)
{
    HistoryEntry e;
    const LineFields f(line, kMaxFields);
    asWritten = asWritten && f.complete();
    e.serial = texts.take(f.at(1));
    e.button = texts.take(f.at(2));
    timeOk = EventListFile::takeTime(f, e.time, &asWritten);
    e.lowBattery = f.at(4) == "1";
    asWritten = asWritten && (e.lowBattery || f.at(4) == "0");
    e.user.userId = EventListFile::numberOr0(f.at(5), &asWritten);
    e.user.user1 = texts.take(f.at(6));
    e.user.user2 = texts.take(f.at(7));
    e.user.user3 = texts.take(f.at(8));
    e.user.user4 = texts.take(f.at(9));
    return e;
}

std::optional<EventListFile::Stop> History::load()
{
    // The file is read only once it holds what was handed over.
    m_store.finish(QDeadlineTimer(ListStore::kFinishMs));
    EventListFile::releaseList(m_entries);
    // Stamped before reading: a change made while reading shows at the next reload.
    const std::optional<FileStamp> stamp = FileStamp::of(path());
    EventListFile::Loaded<HistoryEntry> loaded = EventListFile::loadEntries<HistoryEntry>(path(), parseLine);
    m_entries = std::move(loaded.entries);
    // A file as a store writes it is what the next add puts its line in front of.
    m_storedValid = !loaded.asWritten.isNull();
    m_stored = std::move(loaded.asWritten);
    m_current = -1;
    m_asLoaded = !loaded.stop;
    m_loadedStamp = stamp;
    m_store.loaded(loaded.stop);
    Q_EMIT changed();
    return loaded.stop;
}

void History::reload()
{
    if (m_store.upToDate()) {
        // Reading an unchanged file again would give the list it already is.
        if (m_asLoaded && m_loadedStamp && m_loadedStamp == FileStamp::of(path())) {
            m_current = -1;
            Q_EMIT changed();
            return;
        }
        load();
        return;
    }
    // The list in memory is newer than the file: it stays.
    Q_EMIT changed();
}

void History::clear()
{
    m_entries.clear();
    m_storedValid = false;
    m_current = -1;
    save();
    Q_EMIT changed();
}

void History::trim()
{
    if (m_entries.size() <= m_capacity)
        return;
    m_entries.resize(m_capacity);
    m_storedValid = false;
    m_asLoaded = false;
    if (m_current >= m_capacity)
        m_current = -1;
    Q_EMIT changed();
}

void History::refillUsers(const RecordList &records)
{
    for (HistoryEntry &e : m_entries) {
        fillUserFields(e.user, e.serial, e.button, records, haveCommonButton);
        EventListFile::keepOnOneLine(e.user);
    }
    m_storedValid = false;
    save();
    Q_EMIT changed();
}

void History::sort(ListField field, bool ascending)
{
    const auto key = [field](const HistoryEntry &e) {
        switch (field) {
        case ListField::Serial:
            return ListSort::textKey(e.serial);
        case ListField::Button:
            return ListSort::textKey(e.button);
        case ListField::Time:
            return ListSort::timeKey(e.time);
        case ListField::LowBattery:
            return ListSort::numberKey(e.lowBattery ? 1 : 0);
        default:
            return userFieldKey(e.user, field);
        }
    };
    // The order is found for the places in the list, so that the lines already
    // stored can follow their entries instead of every entry being written again.
    const qsizetype n = m_entries.size();
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    bool moved = false;
    m_current = ListSort::sort(order, [this, &key](int i) { return key(m_entries.at(i)); }, ascending, m_current, &moved);
    if (!moved) {
        Q_EMIT changed();
        return;
    }
    m_asLoaded = false;
    if (m_storedValid) {
        QList<qsizetype> starts;
        starts.reserve(n + 1);
        for (qsizetype at = 0; at < m_stored.size();) {
            starts.append(at);
            const qsizetype lineEnd = m_stored.indexOf('\n', at);
            at = lineEnd < 0 ? m_stored.size() : lineEnd + 1;
        }
        starts.append(m_stored.size());
        // One line per entry, as stored; anything else is written again at the next store.
        m_storedValid = starts.size() == n + 1;
        if (m_storedValid) {
            QByteArray bytes(m_stored.size(), Qt::Uninitialized);
            char *out = bytes.data();
            for (const int i : std::as_const(order))
                out = std::copy(m_stored.constData() + starts.at(i), m_stored.constData() + starts.at(i + 1), out);
            m_stored = std::move(bytes);
        }
    }
    // With room in front for the adds that follow.
    constexpr qsizetype room = 64;
    QList<HistoryEntry> sorted;
    sorted.reserve(room + n);
    sorted.resize(room);
    for (const int i : std::as_const(order))
        sorted.append(std::move(m_entries[i]));
    sorted.remove(0, room);
    m_entries = std::move(sorted);
    Q_EMIT changed();
}
