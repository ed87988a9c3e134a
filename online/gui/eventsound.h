#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QAudioSink;
class QBuffer;
class QSoundEffect;

// The signal of a polled event: a short 1000 Hz tone through the audio
// output (the system beep where there is none) and/or a WAV file through the
// sound card. A missing file or a machine without audio stays silent.
class EventSound final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventSound)

public:
    static constexpr int kToneHz = 1000;
    static constexpr int kToneMs = 100;

    explicit EventSound(QObject *parent = nullptr);
    ~EventSound() override;

    void playTone();
    // Plays the file if it exists; returns false (silently) when it does not.
    bool playFile(const QString &wavPath);

    // 16-bit mono samples of the tone at the given rate.
    static QByteArray tone(int sampleRate, int hz = kToneHz, int ms = kToneMs);

    int tonesPlayed() const { return m_tones; }
    int filesPlayed() const { return m_files; }

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_buffer;
    QByteArray m_samples;
    QSoundEffect *m_effect = nullptr;
    int m_tones = 0;
    int m_files = 0;
};
