#pragma once

#include "monitor/audiooutput.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The player of the monitoring sounds, on a thread of its own so that the
// interface never waits for a sound. It plays the current sound code once
// (code 5 again and again) on the sound card and as tones, each when its
// output is switched on, and then waits for the next code.
class SoundWorker final
{
public:
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

    // The output is made on the worker's thread (audio objects belong to the
    // thread that made them). soundsDir holds the shipped WAV files.
    SoundWorker(OutputFactory makeOutput, const QString &soundsDir);
    ~SoundWorker();
    SoundWorker(const SoundWorker &) = delete;
    SoundWorker &operator=(const SoundWorker &) = delete;

    void setOutputs(bool soundCard, bool speaker);
    bool soundCard() const;
    bool speaker() const;
    // A new sound replaces the current one from the next cycle on; code 0 ends
    // a repeating sound after its current cycle.
    void setCode(int code, const QString &ownFile = {});
    int code() const;
    // No sound is playing or due.
    bool isIdle() const;
    // Blocks until the worker is idle or the deadline passed; for tests and shutdown.
    bool waitIdle(int timeoutMs) const;
    // Cycles played since the start.
    quint64 cycles() const { return m_cycles; }
    // Ends the thread; a sound in progress is cut short.
    void stop();

private:
    void run();
    // True when anything was sent to the output.
    bool playCycle(int code, const QString &ownFile, bool card, bool speaker);

    OutputFactory m_makeOutput;
    QString m_soundsDir;
    std::unique_ptr<AudioOutput> m_output; // lives on the worker thread
    std::unique_ptr<QThread> m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    int m_code = 0;
    QString m_ownFile;
    quint64 m_generation = 0; // counts setCode calls
    bool m_card = false;
    bool m_speaker = true;
    bool m_playing = false;
    bool m_quit = false;
    std::atomic<AudioOutput *> m_liveOutput{nullptr};
    std::atomic<quint64> m_cycles{0};
};
