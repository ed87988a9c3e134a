/*
 * Plays monitoring sounds on a thread of its own. setCode stores a code under m_mutex, bumps
 * m_generation and wakes the thread, which copies the code and output settings and plays one cycle
 * with the mutex released. Afterwards it clears the code unless it is the repeating one or a newer
 * code came in meanwhile; the repeating code loops, each cycle paced to a least length. The audio
 * output is made and destroyed on the worker thread; stop sets m_quit, calls interrupt on the live
 * output and joins the thread.
 */
#include "monitor/soundworker.h"

#include "monitor/soundplan.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>

namespace {

// A repeating sound that cannot be heard (no file, outputs off) waits this long
// per cycle, and no cycle is shorter than the floor, so the worker never spins.
constexpr qint64 kQuietCycleMs = 1000;
constexpr qint64 kCycleFloorMs = 100;

} // namespace

SoundWorker::SoundWorker(OutputFactory makeOutput, const QString &soundsDir)
    : m_makeOutput(std::move(makeOutput))
    , m_soundsDir(soundsDir)
{
    // The thread starts at once, at idle priority.
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("SoundWorker"));
    m_thread->start(QThread::IdlePriority);
}

SoundWorker::~SoundWorker()
{
    stop();
}

void SoundWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // The destructor's second call finds no thread, and m_liveOutput has been cleared by run, so
    // it only sets the flag.
    if (AudioOutput *output = m_liveOutput.load())
        output->interrupt();
    m_wake.notify_all();
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

void SoundWorker::setOutputs(bool soundCard, bool speaker)
{
    std::lock_guard lock(m_mutex);
    m_card = soundCard;
    m_speaker = speaker;
}

bool SoundWorker::soundCard() const
{
    std::lock_guard lock(m_mutex);
    return m_card;
}

bool SoundWorker::speaker() const
{
    std::lock_guard lock(m_mutex);
    return m_speaker;
}

void SoundWorker::setCode(int code, const QString &ownFile)
{
    {
        std::lock_guard lock(m_mutex);
        m_code = code;
        m_ownFile = ownFile;
        // The generation lets run tell a newly set code from the one it is playing, even when both
        // have the same value.
        ++m_generation;
    }
    m_wake.notify_all();
}

int SoundWorker::code() const
{
    std::lock_guard lock(m_mutex);
    return m_code;
}

bool SoundWorker::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return !m_playing && m_code == 0;
}

bool SoundWorker::waitIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // run notifies after every cycle and when it ends; a quit also counts as idle here.
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_quit || (!m_playing && m_code == 0); });
}

void SoundWorker::run()
{
    // With no factory m_output stays null, and every cycle is unheard.
    if (m_makeOutput)
        m_output = m_makeOutput();
    m_liveOutput = m_output.get();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        m_wake.wait(lock, [this] { return m_quit || m_code != 0; });
        if (m_quit)
            break;
        // Copied so that changes made during playback only take effect in the next cycle.
        const int code = m_code;
        const QString ownFile = m_ownFile;
        const quint64 generation = m_generation;
        const bool card = m_card;
        const bool speaker = m_speaker;
        m_playing = true;
        lock.unlock();

        QElapsedTimer cycle;
        cycle.start();
        const bool heard = playCycle(code, ownFile, card, speaker);

        lock.lock();
        ++m_cycles;
        m_playing = false;
        // A code set while this one played is kept for the next cycle.
        if (generation == m_generation && code != SoundPlan::kRepeating)
            m_code = 0;
        if (generation == m_generation && code == SoundPlan::kRepeating) {
            // A device that returns at once still keeps the pace of the tones.
            qint64 least = speaker ? SoundPlan::tonesLength(code) : 0;
            if (!heard)
                least = std::max(least, kQuietCycleMs);
            least = std::max(least, kCycleFloorMs);
            const qint64 wait = least - cycle.elapsed();
            if (wait > 0) {
                m_wake.wait_for(lock, std::chrono::milliseconds(wait),
                                [this, generation] { return m_quit || m_generation != generation; });
            }
        }
        m_wake.notify_all();
    }
    m_playing = false;
    lock.unlock();
    m_liveOutput = nullptr;
    m_output.reset();
    m_wake.notify_all();
}

bool SoundWorker::playCycle(int code, const QString &ownFile, bool card, bool speaker)
{
    if (!m_output)
        return false;
    bool heard = false;
    if (card) {
        // A missing file is not played and nothing takes its place.
        const std::optional<CardSound> sound = SoundPlan::card(code, m_soundsDir, ownFile);
        // The file is played only when it exists as a regular file.
        if (sound && QFileInfo(sound->path).isFile())
            heard = m_output->playFile(sound->path, sound->toEnd);
    }
    if (!speaker)
        return heard;
    for (const Tone &tone : SoundPlan::tones(code)) {
        {
            std::lock_guard lock(m_mutex);
            // Quit is checked between tones, so stop does not wait for a whole sequence.
            if (m_quit)
                return heard;
        }
        // Tones at or above kInaudibleHz are passed as 0 Hz for their length.
        m_output->playTone(tone.hz >= SoundPlan::kInaudibleHz ? 0 : tone.hz, tone.ms);
        heard = true;
    }
    return heard;
}
