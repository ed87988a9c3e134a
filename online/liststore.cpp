#include "online/liststore.h"

#include "model/regularfile.h"
#include "model/safefilewriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace {

// How long a store waits for newer contents before it writes.
constexpr auto kGather = std::chrono::milliseconds(20);

std::mutex g_gateMutex;
std::function<void()> g_gate;

struct Outcome {
    bool ok = false;
    bool kept = false; // the unread file was kept (or there was none to keep)
    QString reason;
};

// Copies the file as it is to keepAs (or, when that name is taken, keepAs-2 ...).
// Only a regular file is kept: anything else is refused by the writer anyway.
bool keepCopy(const QString &path, const QString &keepAs, QString &why)
{
    if (!QFileInfo(path).isFile())
        return true;
    QFile file;
    if (const std::optional<QString> refused = RegularFile::openForReading(file, path)) {
        why = *refused;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return false;
    }
    QString target = keepAs;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = keepAs + QStringLiteral("-%1").arg(n);
    QString error;
    if (SafeFileWriter::writeFile(target, bytes, &error))
        return true;
    why = QStringLiteral("the unread file cannot be kept as %1: %2").arg(QFileInfo(target).fileName(), error);
    return false;
}

Outcome writeOnce(const QString &path, const QByteArray &bytes, const QString &keepAs)
{
    std::function<void()> gate;
    {
        const std::lock_guard lock(g_gateMutex);
        gate = g_gate;
    }
    if (gate)
        gate();
    Outcome o;
    if (!keepAs.isEmpty()) {
        if (!keepCopy(path, keepAs, o.reason))
            return o;
        o.kept = true;
    }
    o.ok = SafeFileWriter::writeFile(path, bytes, &o.reason);
    return o;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

struct ListStore::Shared {
    std::mutex mutex;
    std::condition_variable wake; // for the thread: a store or the end
    std::condition_variable idle; // for the owner: a store ended, or the thread did
    std::optional<QByteArray> pending;
    bool writing = false;
    bool hurry = false; // someone waits for the stores: no gathering
    bool quit = false;
    bool exited = false;
    QString keepAs;
    QList<Outcome> outcomes;
    ListStore *owner = nullptr; // null once the owner is gone
    std::thread thread;

    // The thread's body: writes what waits, newest first, until told to end
    // with nothing left.
    static void run(const std::shared_ptr<Shared> &s, const QString &path)
    {
        pthread_setname_np(pthread_self(), "list store");
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->wake.wait(lock, [&s] { return s->pending.has_value() || s->quit; });
            if (!s->pending)
                break;
            // Later contents of a burst replace this one meanwhile: one write for the
            // burst, and none while the event that asked for it is still on its way.
            s->wake.wait_for(lock, kGather, [&s] { return s->quit || s->hurry; });
            s->hurry = false;
            const QByteArray bytes = std::move(*s->pending);
            s->pending.reset();
            const QString keepAs = s->keepAs;
            s->writing = true;
            lock.unlock();
            const Outcome o = writeOnce(path, bytes, keepAs);
            lock.lock();
            s->writing = false;
            if (o.kept && s->keepAs == keepAs)
                s->keepAs.clear();
            s->outcomes.append(o);
            if (s->owner)
                QMetaObject::invokeMethod(s->owner, &ListStore::collect, Qt::QueuedConnection);
            s->idle.notify_all();
        }
        s->exited = true;
        s->idle.notify_all();
    }

    bool busy() const { return pending.has_value() || writing; }
};

ListStore::ListStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

ListStore::~ListStore()
{
    if (!m_shared->thread.joinable())
        return;
    bool exited = false;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->owner = nullptr;
        m_shared->wake.notify_all();
        exited = m_shared->idle.wait_for(lock, std::chrono::milliseconds(kFinishMs),
                                         [this] { return m_shared->exited; });
    }
    // A disk that never answers must not hold the program: the thread keeps
    // what it shares and ends on its own.
    if (exited)
        m_shared->thread.join();
    else
        m_shared->thread.detach();
}

void ListStore::setWriteGate(std::function<void()> gate)
{
    const std::lock_guard lock(g_gateMutex);
    g_gate = std::move(gate);
}

void ListStore::startThread()
{
    if (!m_shared->thread.joinable())
        m_shared->thread = std::thread(&Shared::run, m_shared, m_path);
}

void ListStore::loaded(const std::optional<EventListFile::Stop> &stop)
{
    if (!stop) {
        m_reportedStop.reset();
        const std::lock_guard lock(m_shared->mutex);
        m_shared->keepAs.clear();
        return;
    }
    // The same file read again (the history page shown) is not told twice.
    if (stop == m_reportedStop)
        return;
    m_reportedStop = stop;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->keepAs = m_path + QStringLiteral(".unread-")
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    }
    reportStop(*stop);
}

void ListStore::reportStop(const EventListFile::Stop &stop)
{
    using Why = EventListFile::Stop::Why;
    const QString kept = QFileInfo(keepName()).fileName();
    switch (stop.why) {
    case Why::CannotRead:
        Q_EMIT problem(UserMessage::fromEntry(kCannotWrite, stop.reason));
        return;
    case Why::BadTime:
        Q_EMIT problem(UserMessage::fromText(
            QStringLiteral("%1: line %2 has no valid date and time; the entries from there on are not loaded. "
                           "The file is kept as %3 before it is written again.")
                .arg(native(m_path))
                .arg(stop.line)
                .arg(kept)));
        return;
    case Why::TooLarge:
        Q_EMIT problem(UserMessage::fromText(
            QStringLiteral("%1 is larger than %2 MB; the entries from line %3 on are not loaded. "
                           "The file is kept as %4 before it is written again.")
                .arg(native(m_path))
                .arg(EventListFile::kMaxBytes / (1024 * 1024))
                .arg(stop.line)
                .arg(kept)));
        return;
    }
}

QString ListStore::keepName() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->keepAs;
}

void ListStore::store(const QByteArray &bytes)
{
    startThread();
    const std::lock_guard lock(m_shared->mutex);
    // Whatever waited is older than this.
    m_shared->pending = bytes;
    m_shared->wake.notify_one();
}

bool ListStore::busy() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->busy();
}

bool ListStore::upToDate() const
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->busy())
        return false;
    return m_shared->outcomes.isEmpty() ? !m_failing : m_shared->outcomes.constLast().ok;
}

bool ListStore::finish(QDeadlineTimer deadline)
{
    bool done = true;
    {
        std::unique_lock lock(m_shared->mutex);
        if (m_shared->pending) {
            m_shared->hurry = true;
            m_shared->wake.notify_all();
        }
        while (m_shared->busy()) {
            if (deadline.isForever()) {
                m_shared->idle.wait(lock);
                continue;
            }
            const qint64 left = deadline.remainingTimeNSecs();
            if (left <= 0)
                break;
            m_shared->idle.wait_for(lock, std::chrono::nanoseconds(left));
        }
        done = !m_shared->busy();
    }
    collect();
    if (!done) {
        Q_EMIT problem(UserMessage::fromEntry(
            kCannotWrite, QStringLiteral("%1: the last changes were not stored in time").arg(native(m_path))));
        return false;
    }
    return !m_failing;
}

void ListStore::collect()
{
    QList<Outcome> outcomes;
    bool idle = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        outcomes.swap(m_shared->outcomes);
        idle = !m_shared->busy();
    }
    for (const Outcome &o : std::as_const(outcomes)) {
        if (o.ok) {
            m_failing = false;
            // The file is now what was stored: a stop found in it later is new.
            m_reportedStop.reset();
            continue;
        }
        if (m_failing)
            continue;
        m_failing = true;
        const QString detail = o.reason.contains(m_path) ? o.reason : native(m_path) + QStringLiteral(": ") + o.reason;
        Q_EMIT problem(UserMessage::fromEntry(kCannotWrite, detail));
    }
    if (idle && !outcomes.isEmpty())
        Q_EMIT settled();
}
