/*
 * Collects the bytes of a link into lines under one mutex. record() masks the bytes and appends
 * them to an open burst, which closes when the direction changes, a pause exceeds kBurstGapMs or
 * it holds kLineBytes; note() closes the burst and adds a text line. Finished lines go to a
 * bounded deque in memory and, while a file is active, to a queue that a writer thread formats and
 * appends outside the lock. The writer also closes a burst after its pause, so the last bytes of
 * an idle link still reach the file. startFile writes the heading and earlier lines before the
 * writer starts; stopFile closes the burst, lets the writer drain the queue, and joins it.
 */
#include "link/linktrace.h"

#include "model/safefilewriter.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace {

// Atomic, so links on any thread can read it without a lock.
std::atomic<LinkTrace *> g_active{nullptr};

// Time column and direction, then three characters a byte in hex and one as text.
constexpr qsizetype kLineOverhead = 20;

} // namespace

LinkTrace::LinkTrace(const QString &program, Side side, qsizetype memoryBytes)
    : m_program(program)
    , m_side(side)
    , m_memoryBytes(memoryBytes)
    , m_started(QDateTime::currentDateTime())
{
    m_elapsed.start();
}

LinkTrace::~LinkTrace()
{
    LinkTrace *self = this;
    // Clears the pointer only while it still names this trace, so destroying an older trace leaves
    // a newer installed one in place.
    g_active.compare_exchange_strong(self, nullptr);
    stopFile();
}

void LinkTrace::install(LinkTrace *trace)
{
    g_active.store(trace);
}

LinkTrace *LinkTrace::active()
{
    return g_active.load();
}

void LinkTrace::setClock(std::function<qint64()> msNow)
{
    QMutexLocker lock(&m_mutex);
    m_clock = std::move(msNow);
}

qint64 LinkTrace::nowLocked() const
{
    // The test clock replaces the elapsed timer; callers hold the mutex because setClock changes
    // m_clock under it.
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

QByteArray LinkTrace::format(const Line &line)
{
    if (!line.note.isEmpty())
        return line.note;
    return TraceFormat::burstLine(line.ms, line.direction, line.bytes, line.mask);
}

QByteArray LinkTrace::format(const Lines &lines)
{
    QByteArray text;
    qsizetype size = 0;
    for (const Line &line : lines)
        size += textSize(line);
    text.reserve(size);
    for (const Line &line : lines)
        text += format(line);
    return text;
}

qsizetype LinkTrace::textSize(const Line &line)
{
    // Only an estimate, used for the memory limit and for reserve: a 128-byte burst counts 20 + 4
    // × 128 = 532 bytes.
    return line.note.isEmpty() ? kLineOverhead + 4 * line.bytes.size() : line.note.size();
}

void LinkTrace::record(Direction direction, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    // The computer's records go out from the host and arrive at the simulated receiver.
    const bool request = (direction == Direction::Out) == (m_side == Side::Host);
    // Bytes sent by the host, or received by the simulated receiver, are requests. When the masker
    // reports a hit, m_maskScratch holds one mask byte per input byte.
    const bool masked = m_masker.scan(request ? TraceMasker::Flow::Requests : TraceMasker::Flow::Replies, bytes,
                                      m_maskScratch);
    appendToBurstLocked(direction, bytes, masked ? QByteArrayView(m_maskScratch) : QByteArrayView(), nowLocked());
}

void LinkTrace::appendToBurstLocked(Direction direction, QByteArrayView bytes, QByteArrayView mask, qint64 now)
{
    bool started = false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One call can fill several lines: 300 bytes in one direction become lines of 128, 128 and
        // 44.
        if (m_burstOpen
            && (m_burst.direction != direction || now - m_burstLastMs > kBurstGapMs || m_burst.bytes.size() >= kLineBytes))
            closeBurstLocked();
        if (!m_burstOpen) {
            m_burstOpen = true;
            m_burst = Line{};
            m_burst.direction = direction;
            m_burst.ms = now;
            m_burst.bytes.reserve(kLineBytes);
            started = true;
        }
        const qsizetype take = qMin(qsizetype(kLineBytes) - m_burst.bytes.size(), bytes.size() - done);
        // The burst gets a mask from its first masked byte on.
        if (!mask.isEmpty() || !m_burst.mask.isEmpty()) {
            // Pads the mask with zeros up to the bytes already in the burst: a first masked chunk
            // after 50 plain bytes gets 50 zero bytes first.
            m_burst.mask.append(QByteArray(m_burst.bytes.size() - m_burst.mask.size(), '\0'));
            m_burst.mask.append(mask.isEmpty() ? QByteArray(take, '\0') : mask.sliced(done, take).toByteArray());
        }
        m_burst.bytes.append(bytes.sliced(done, take));
        m_burstLastMs = now;
        done += take;
    }
    // The writer is woken only when a new burst began, not for every byte added to one.
    if (started)
        wakeWriterLocked();
}

void LinkTrace::wakeWriterLocked()
{
    // Only a writer that sleeps for want of work is woken; a busy one comes back
    // by itself, so a transfer does not pay for a wake-up at every line.
    if (m_fileActive && m_writerIdle) {
        // Cleared here, so further lines before the writer runs do not wake it again.
        m_writerIdle = false;
        m_wake.wakeOne();
    }
}

void LinkTrace::closeBurstLocked()
{
    if (!m_burstOpen)
        return;
    m_burstOpen = false;
    addLineLocked(std::move(m_burst));
    m_burst = Line{};
}

void LinkTrace::note(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    closeBurstLocked();
    Line line;
    line.ms = nowLocked();
    line.note = TraceFormat::noteLine(line.ms, text);
    addLineLocked(std::move(line));
}

void LinkTrace::addLineLocked(Line line)
{
    m_memoryUsed += textSize(line);
    if (m_fileActive) {
        // The queued copy shares its byte arrays with the kept line, since QByteArray is
        // implicitly shared.
        m_fileQueue.push_back(line);
        wakeWriterLocked();
    }
    m_lines.push_back(std::move(line));
    // The oldest lines go first, but the newest line is always kept, even when it alone exceeds
    // the limit.
    while (m_memoryUsed > m_memoryBytes && m_lines.size() > 1) {
        m_memoryUsed -= textSize(m_lines.front());
        m_lines.pop_front();
        ++m_droppedLines;
    }
}

QByteArray LinkTrace::headingLocked() const
{
    QByteArray heading = TraceFormat::heading(m_program, m_started);
    // The note about dropped lines carries the time of the first line still kept.
    if (m_droppedLines > 0 && !m_lines.empty()) {
        heading += TraceFormat::noteLine(m_lines.front().ms,
                                         QStringLiteral("%1 earlier lines left out (memory limit)").arg(m_droppedLines));
    }
    return heading;
}

LinkTrace::Lines LinkTrace::snapshotLocked(bool withBurst) const
{
    // The copies share their bytes with the kept lines; the text is made outside the lock.
    Lines lines = m_lines;
    if (withBurst && m_burstOpen)
        lines.push_back(m_burst);
    return lines;
}

QByteArray LinkTrace::text() const
{
    QMutexLocker lock(&m_mutex);
    const QByteArray heading = headingLocked();
    // Only the copy is made under the lock; the text is formatted after unlocking.
    const Lines lines = snapshotLocked(true);
    lock.unlock();
    return heading + format(lines);
}

bool LinkTrace::save(const QString &path, QString *error) const
{
    return SafeFileWriter::writeFile(path, text(), error);
}

bool LinkTrace::startFile(const QString &path, QString *error)
{
    // Any earlier file is stopped and joined first, so only one writer ever runs.
    stopFile();
    if (!m_file.open(path)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    QMutexLocker lock(&m_mutex);
    const QByteArray heading = headingLocked();
    // The open burst is left out: with m_fileActive now set, it reaches the file queue when it
    // closes, so it is neither lost nor written twice.
    const Lines earlier = snapshotLocked(false);
    // From here on new lines queue up for the file, after what it gets now.
    m_filePath = path;
    m_fileActive = true;
    m_quit = false;
    m_writerIdle = false;
    m_fileQueue.clear();
    lock.unlock();
    // Written here so that a file that cannot take even this is refused at once.
    if (!m_file.append(heading + format(earlier))) {
        if (error)
            *error = m_file.errorString();
        m_file.close();
        // On failure, no writer is started, so stopFile later returns at once.
        lock.relock();
        m_fileActive = false;
        m_fileQueue.clear();
        return false;
    }
    // Started only after the first append, so queued lines always follow the earlier ones in the
    // file.
    m_writer.reset(QThread::create([this] { writerLoop(); }));
    m_writer->setObjectName(QStringLiteral("LinkTrace"));
    m_writer->start();
    return true;
}

void LinkTrace::stopFile()
{
    {
        QMutexLocker lock(&m_mutex);
        // Without a writer there is no file to stop; after a write failure the writer has already
        // returned, and this call only joins it.
        if (!m_writer)
            return;
        // The open burst is queued before quitting; the writer empties the queue before it looks
        // at m_quit.
        closeBurstLocked();
        m_quit = true;
        m_wake.wakeAll();
    }
    m_writer->wait();
    m_writer.reset();
    QMutexLocker lock(&m_mutex);
    m_fileActive = false;
    m_fileQueue.clear();
    m_file.close();
}

bool LinkTrace::isFileActive() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileActive;
}

QString LinkTrace::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath;
}

void LinkTrace::setStopHandler(std::function<void(const QString &, const QString &)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_stopHandler = std::move(handler);
}

void LinkTrace::writerLoop()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Closes a burst whose pause has passed, so the line is written even when no more bytes
        // arrive.
        if (m_burstOpen && nowLocked() - m_burstLastMs > kBurstGapMs)
            closeBurstLocked();
        if (!m_fileQueue.empty()) {
            Lines chunk;
            chunk.swap(m_fileQueue);
            lock.unlock();
            const bool written = m_file.append(format(chunk));
            lock.relock();
            if (!written) {
                // Returns with the lock released by fileFailedLocked.
                fileFailedLocked(lock, m_file.errorString());
                return;
            }
            continue;
        }
        if (m_quit)
            return;
        // Lines that come meanwhile wait for the burst's pause and go out together.
        QDeadlineTimer due(QDeadlineTimer::Forever);
        if (m_burstOpen)
            due = QDeadlineTimer(qMax<qint64>(1, kBurstGapMs + 1 - (nowLocked() - m_burstLastMs)));
        // Marked idle only when no burst is open, because with a burst open the timed wait brings
        // the writer back by itself.
        m_writerIdle = !m_burstOpen;
        m_wake.wait(&m_mutex, due);
        m_writerIdle = false;
    }
}

void LinkTrace::fileFailedLocked(QMutexLocker<QMutex> &lock, const QString &reason)
{
    m_file.close();
    m_fileActive = false;
    m_fileQueue.clear();
    Line line;
    line.ms = nowLocked();
    line.note = TraceFormat::noteLine(line.ms, QStringLiteral("trace file stopped: ") + m_filePath + QStringLiteral(": ")
                                                   + reason);
    addLineLocked(std::move(line));
    // The handler and path are copied and the lock released first, so the handler may call back
    // into the trace.
    const auto handler = m_stopHandler;
    const QString path = m_filePath;
    lock.unlock();
    if (handler)
        handler(path, reason);
}
