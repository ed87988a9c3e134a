#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAudioSink;
class QBuffer;
class QSoundEffect;

// Plays WAV files and tones on the audio device; lives on a thread with an
// event loop of its own, which the audio classes need. Each request gets a
// callback that runs (on the player's thread) when the sound has ended or
// could not start.
class AudioPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioPlayer)

public:
    using Done = std::function<void()>;

    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

    // Both return at once; done runs when the sound is over.
    void playFile(const QString &path, const Done &done);
    void playTone(int hz, int ms, const Done &done);
    void stopAll();

private:
    void finishFile();
    void finishTone();

    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_toneBuffer;
    Done m_fileDone;
    Done m_toneDone;
};
