#include "service/diskqueue.h"

#include <MQTTAsync.h>
#include <MQTTClientPersistence.h>

#include <malloc.h>
#include <pthread.h>

#include <chrono>
#include <cstring>

namespace {

// Segments before the journal is written anew from memory, when most of what
// they hold is gone.
constexpr int kRewriteSegments = 64;
constexpr int kRewriteRatio = 4;
// A queue that held this many messages gives their memory back once it is down to the
// few of a steady flow again (in a steady stream of events it is seldom quite empty).
constexpr qsizetype kBacklog = 100;
constexpr qsizetype kSteady = 32;
// Free heap beyond this goes back to the system, looked at this often.
constexpr std::size_t kSpareHeap = 1024 * 1024;
constexpr auto kHeapLook = std::chrono::seconds(1);
// Changes gather this long before a write: a message the broker takes within it
// (the usual case, a millisecond or two) is never written at all, and an event
// on its way does not share the processor with a sync.
constexpr auto kGather = std::chrono::milliseconds(10);
// A write that failed is tried again after this long.
constexpr auto kRetry = std::chrono::seconds(1);

// Paho's keys are short words of letters, digits and "-"; anything else is not its.
bool validKey(const char *key)
{
    if (!key || !*key || std::strlen(key) > 64)
        return false;
    for (const char *c = key; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_')
            return false;
    }
    return true;
}

// Paho frees what it is handed with its own allocator, so it is taken from there.
char *copyOut(const QByteArray &bytes)
{
    char *out = static_cast<char *>(MQTTAsync_malloc(size_t(qMax<qsizetype>(1, bytes.size()))));
    if (out && !bytes.isEmpty())
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return out;
}

} // namespace

struct DiskQueue::Callbacks {
    static DiskQueue *self(void *handle) { return static_cast<DiskQueue *>(handle); }
    static int open(void **handle, const char *, const char *, void *context)
    {
        *handle = context;
        return 0;
    }
    static int close(void *) { return 0; }
    static int put(void *handle, char *key, int count, char *buffers[], int lengths[])
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(buffers[i], lengths[i]);
        if (!validKey(key))
            return MQTTCLIENT_PERSISTENCE_ERROR;
        self(handle)->put(QLatin1String(key), bytes);
        return 0;
    }
    static int get(void *handle, char *key, char **buffer, int *length)
    {
        QByteArray bytes;
        if (!validKey(key) || !self(handle)->get(QLatin1String(key), bytes))
            return MQTTCLIENT_PERSISTENCE_ERROR;
        *buffer = copyOut(bytes);
        *length = int(bytes.size());
        return *buffer ? 0 : MQTTCLIENT_PERSISTENCE_ERROR;
    }
    static int remove(void *handle, char *key)
    {
        if (validKey(key))
            self(handle)->remove(QLatin1String(key));
        return 0;
    }
    static int keys(void *handle, char ***keys, int *count)
    {
        const QStringList all = self(handle)->keys();
        *count = int(all.size());
        *keys = nullptr;
        if (all.isEmpty())
            return 0;
        *keys = static_cast<char **>(MQTTAsync_malloc(sizeof(char *) * size_t(all.size())));
        if (!*keys)
            return MQTTCLIENT_PERSISTENCE_ERROR;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QByteArray k = all.at(i).toLatin1() + '\0';
            (*keys)[i] = copyOut(k);
        }
        return 0;
    }
    static int clear(void *handle)
    {
        self(handle)->clear();
        return 0;
    }
    static int contains(void *handle, char *key)
    {
        QByteArray ignored;
        return validKey(key) && self(handle)->get(QLatin1String(key), ignored) ? 0 : MQTTCLIENT_PERSISTENCE_ERROR;
    }
};

DiskQueue::DiskQueue(const QString &dir, std::function<void(const QString &)> problem)
    : m_dir(dir)
    , m_problem(std::move(problem))
    , m_journal(dir)
{
    auto *p = new MQTTClient_persistence;
    p->context = this;
    p->popen = &Callbacks::open;
    p->pclose = &Callbacks::close;
    p->pput = &Callbacks::put;
    p->pget = &Callbacks::get;
    p->premove = &Callbacks::remove;
    p->pkeys = &Callbacks::keys;
    p->pclear = &Callbacks::clear;
    p->pcontainskey = &Callbacks::contains;
    m_persistence = p;
    // What an earlier run left is read before Paho asks for it.
    if (const std::optional<QString> why = m_journal.load(m_messages))
        tell(*why);
    for (const QByteArray &bytes : std::as_const(m_messages))
        m_liveBytes += bytes.size();
    m_thread = std::thread([this] { run(); });
}

DiskQueue::~DiskQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    delete static_cast<MQTTClient_persistence *>(m_persistence);
}

void DiskQueue::tell(const QString &text)
{
    if (m_problem)
        m_problem(text);
}

void DiskQueue::change(QueueJournal::Change c)
{
    // Called with the lock held. The first change of a batch wakes the thread, which
    // then sleeps until the batch is due: later ones need not wake it again.
    if (m_changes.isEmpty()) {
        m_batchDue = std::chrono::steady_clock::now() + kGather;
        m_wake.notify_one();
    }
    m_changes.append(std::move(c));
    ++m_changed;
}

void DiskQueue::put(const QString &key, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    const auto old = m_messages.constFind(key);
    if (old != m_messages.constEnd())
        m_liveBytes -= old->size();
    m_messages.insert(key, bytes);
    m_liveBytes += bytes.size();
    m_peak = std::max(m_peak, m_messages.size());
    change({QueueJournal::Change::Kind::Put, key, bytes});
}

bool DiskQueue::get(const QString &key, QByteArray &bytes) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_messages.constFind(key);
    if (it == m_messages.constEnd())
        return false;
    bytes = *it;
    return true;
}

void DiskQueue::remove(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_messages.constFind(key);
    if (it == m_messages.constEnd())
        return;
    m_liveBytes -= it->size();
    m_messages.remove(key);
    change({QueueJournal::Change::Kind::Remove, key, QByteArray()});
}

QStringList DiskQueue::keys() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.keys();
}

void DiskQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_liveBytes = 0;
    change({QueueJournal::Change::Kind::Clear, QString(), QByteArray()});
}

int DiskQueue::storedCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_messages.size());
}

bool DiskQueue::flush()
{
    std::unique_lock lock(m_mutex);
    const quint64 target = m_changed;
    m_flushNow = true;
    m_wake.notify_one();
    m_written.wait(lock, [&] { return m_done >= target || m_failing; });
    return m_done >= target;
}

void DiskQueue::giveBackSpareHeap(bool drained)
{
    // A backlog leaves the heap wide and full of holes that the allocator keeps. Given
    // back once, most of it comes back as the flow goes on: new messages are cut from
    // the freed space page after page. So after a backlog it is given back again, once
    // a second at most, until little of the heap is free.
    if (drained)
        m_heapWide = true;
    const auto now = std::chrono::steady_clock::now();
    if (!m_heapWide || (!drained && now < m_nextHeapLook))
        return;
    m_nextHeapLook = now + kHeapLook;
    if (drained || mallinfo2().fordblks >= kSpareHeap)
        malloc_trim(0);
    else
        m_heapWide = false;
}

void DiskQueue::run()
{
    pthread_setname_np(pthread_self(), "disk queue");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || !m_changes.isEmpty(); });
        if (m_changes.isEmpty())
            return;
        m_wake.wait_until(lock, m_batchDue, [&] { return m_quit || m_flushNow; });
        m_flushNow = false;
        const QList<QueueJournal::Change> changes = QueueJournal::withoutPassingPuts(std::exchange(m_changes, {}));
        const quint64 upTo = m_changed;
        const bool empty = m_messages.isEmpty();
        // After a broker outage: the table and the freed messages go back to the system.
        const bool giveBack = m_messages.size() <= kSteady && std::exchange(m_peak, m_messages.size()) >= kBacklog;
        if (giveBack)
            m_messages.squeeze();
        const bool rewrite = !empty && m_journal.segmentCount() >= kRewriteSegments
            && m_journal.size() > kRewriteRatio * m_liveBytes;
        const QHash<QString, QByteArray> snapshot = rewrite ? m_messages : QHash<QString, QByteArray>();
        lock.unlock();
        // Outside the lock: Paho's calls go on while the disk works.
        std::optional<QString> why;
        if (empty)
            m_journal.removeAll(); // everything was taken: nothing to keep
        else if (rewrite)
            why = m_journal.rewrite(snapshot);
        else
            why = m_journal.append(changes);
        giveBackSpareHeap(giveBack);
        lock.lock();
        if (!why) {
            m_done = upTo;
            const bool recovered = std::exchange(m_failing, false);
            m_written.notify_all();
            if (recovered) {
                lock.unlock();
                tell(QString());
                lock.lock();
            }
            continue;
        }
        // Kept for the next try, before what came meanwhile.
        m_changes = changes + m_changes;
        const bool first = !std::exchange(m_failing, true);
        m_written.notify_all();
        lock.unlock();
        if (first)
            tell(*why + QStringLiteral("; messages are kept in memory meanwhile"));
        lock.lock();
        if (m_quit)
            return;
        m_wake.wait_for(lock, kRetry, [&] { return m_quit; });
    }
}
