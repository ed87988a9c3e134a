/*
 * Plays files through QSoundEffect and tones through QAudioSink reading an in-memory buffer, with
 * at most one of each at a time. A new request first finishes the previous one of its kind, which
 * runs that request's callback. finishFile and finishTone stop playback, schedule deletion and run
 * the stored callback once. A request that cannot start runs its callback before returning: for
 * files when there is no default output, for tones also when 16-bit mono at 22050 Hz is
 * unsupported.
 */
#include "monitor/gui/audioplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kAmplitude = 0.4 * 32767;

// A sine tone, 16-bit mono, with short ramps so that it does not click.
QByteArray toneSamples(int hz, int ms)
{
    // Example: 200 ms gives 4410 samples (8820 bytes) and a ramp of min(1102, 110) = 110 samples
    // at each end; hz 0 gives all-zero samples.
    const int count = kSampleRate * ms / 1000;
    const int ramp = std::min(count / 4, kSampleRate / 200);
    QByteArray bytes(count * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(bytes.data());
    for (int i = 0; i < count; ++i) {
        double gain = 1.0;
        if (ramp > 0 && i < ramp)
            gain = double(i) / ramp;
        else if (ramp > 0 && i >= count - ramp)
            gain = double(count - 1 - i) / ramp;
        out[i] = qint16(kAmplitude * gain * std::sin(2.0 * std::numbers::pi * hz * i / kSampleRate));
    }
    return bytes;
}

void call(const AudioPlayer::Done &done)
{
    if (done)
        done();
}

} // namespace

AudioPlayer::AudioPlayer(QObject *parent)
    : QObject(parent)
{
}

AudioPlayer::~AudioPlayer()
{
    stopAll();
}

void AudioPlayer::playFile(const QString &path, const Done &done)
{
    finishFile();
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        call(done);
        return;
    }
    m_fileDone = done;
    m_effect = std::make_unique<QSoundEffect>();
    connect(m_effect.get(), &QSoundEffect::playingChanged, this, [this] {
        if (m_effect && !m_effect->isPlaying())
            finishFile();
    });
    connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this] {
        if (m_effect && m_effect->status() == QSoundEffect::Error)
            finishFile();
    });
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}

void AudioPlayer::playTone(int hz, int ms, const Done &done)
{
    finishTone();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        call(done);
        return;
    }
    m_toneDone = done;
    m_toneBuffer = std::make_unique<QBuffer>();
    m_toneBuffer->setData(toneSamples(hz, ms));
    m_toneBuffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            finishTone();
    });
    m_sink->start(m_toneBuffer.get());
    // Tested again because a stateChanged emitted during start may already have run finishTone and
    // released the sink.
    if (m_sink && m_sink->error() != QAudio::NoError)
        finishTone();
}

void AudioPlayer::stopAll()
{
    finishFile();
    finishTone();
}

void AudioPlayer::finishFile()
{
    // Released later: this may run inside one of the effect's own signals.
    if (m_effect) {
        m_effect->disconnect(this);
        m_effect->stop();
        m_effect.release()->deleteLater();
    }
    // The callback is taken out before it runs, so a second finish, such as from stopAll, finds it
    // empty and does not run it again.
    const Done done = std::exchange(m_fileDone, {});
    call(done);
}

void AudioPlayer::finishTone()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.release()->deleteLater();
    }
    // The buffer's deletion is posted after the sink's, so the sink goes before the buffer it
    // reads.
    if (m_toneBuffer)
        m_toneBuffer.release()->deleteLater();
    const Done done = std::exchange(m_toneDone, {});
    call(done);
}
