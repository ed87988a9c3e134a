#pragma once

#include "monitor/audiooutput.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class AudioPlayer;

// The audio output of the sound worker on the machine's audio device. The
// player runs on a thread with an event loop of its own; the worker's calls
// hand it their requests and wait, as the sound requires, for its end.
class QtAudioOutput final : public AudioOutput
{
public:
    QtAudioOutput();
    ~QtAudioOutput() override;
    QtAudioOutput(const QtAudioOutput &) = delete;
    QtAudioOutput &operator=(const QtAudioOutput &) = delete;

    bool playFile(const QString &path, bool toEnd) override;
    void playTone(int hz, int ms) override;
    void interrupt() override;

private:
    // Hands a request to the player and, with wait, blocks until it is over,
    // interrupted or the deadline passed.
    void request(const std::function<void(AudioPlayer &, const std::function<void()> &)> &start, bool wait,
                 int deadlineMs);

    std::unique_ptr<QThread> m_thread;
    AudioPlayer *m_player = nullptr; // lives on m_thread
    std::mutex m_mutex;
    std::condition_variable m_done;
    quint64 m_finished = 0;
    quint64 m_started = 0;
    std::atomic<bool> m_interrupted{false};
};
