/*
 * Plays files and tones for the sound worker by handing each request to an AudioPlayer that runs
 * on its own QThread. Every request takes a rising ticket under m_mutex; the player's completion
 * callback raises m_finished to at least that ticket and wakes m_done, on which a waiting caller
 * blocks until its ticket is finished, interrupt is set or the deadline passes. m_interrupted is
 * only ever set, so once interrupted the output turns down every new sound.
 */
#include "monitor/gui/qtaudiooutput.h"

#include "monitor/gui/audioplayer.h"

#include <QMetaObject>

#include <chrono>

namespace {

// A WAV file played to its end is given up after this long.
constexpr int kFileDeadlineMs = 120000;
// A tone lasts its length plus what the device takes to start.
constexpr int kToneSlackMs = 500;

} // namespace

QtAudioOutput::QtAudioOutput()
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("AudioPlayer"));
    m_player = new AudioPlayer;
    m_player->moveToThread(m_thread.get());
    // The player is deleted on its own thread once that thread's event loop ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_player, &QObject::deleteLater);
    m_thread->start();
}

QtAudioOutput::~QtAudioOutput()
{
    interrupt();
    // Interrupting first releases any caller waiting in request; the blocking call then runs
    // stopAll on the player's thread and waits for it to return.
    QMetaObject::invokeMethod(m_player, [player = m_player] { player->stopAll(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void QtAudioOutput::request(const std::function<void(AudioPlayer &, const std::function<void()> &)> &start, bool wait,
                            int deadlineMs)
{
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        // Tickets start at 1, so m_finished at 0 means nothing has finished yet.
        ticket = ++m_started;
    }
    const auto done = [this, ticket] {
        {
            std::lock_guard lock(m_mutex);
            // max keeps m_finished from going back when requests end out of order: with tickets 3
            // and 4, if 4 ends first m_finished becomes 4 and a waiter on 3 wakes as well.
            m_finished = std::max(m_finished, ticket);
        }
        m_done.notify_all();
    };
    QMetaObject::invokeMethod(m_player, [player = m_player, start, done] { start(*player, done); },
                              Qt::QueuedConnection);
    if (!wait)
        return;
    std::unique_lock lock(m_mutex);
    m_done.wait_for(lock, std::chrono::milliseconds(deadlineMs),
                    [this, ticket] { return m_interrupted.load() || m_finished >= ticket; });
}

bool QtAudioOutput::playFile(const QString &path, bool toEnd)
{
    if (m_interrupted)
        return false;
    // toEnd alone decides the wait; true means the request was handed over, not that it played.
    request([path](AudioPlayer &player, const std::function<void()> &done) { player.playFile(path, done); }, toEnd,
            kFileDeadlineMs);
    return true;
}

void QtAudioOutput::playTone(int hz, int ms)
{
    if (m_interrupted)
        return;
    if (hz <= 0) {
        // Silence needs no device: wait it out, unless interrupted.
        std::unique_lock lock(m_mutex);
        // Finishing requests also notify m_done, but the predicate sends the wait back to sleep
        // unless interrupted.
        m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_interrupted.load(); });
        return;
    }
    // A tone always waits, for at most its length plus the slack: a 200 ms tone is given up after
    // 700 ms.
    request([hz, ms](AudioPlayer &player, const std::function<void()> &done) { player.playTone(hz, ms, done); },
            true, ms + kToneSlackMs);
}

void QtAudioOutput::interrupt()
{
    m_interrupted = true;
    m_done.notify_all();
}
