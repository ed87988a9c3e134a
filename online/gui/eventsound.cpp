/*
 * Plays the event signal in two independent ways. playTone streams a generated sine tone through a
 * QAudioSink on the default output and falls back to the system beep. playFile plays a WAV file
 * through a QSoundEffect created on first use. playTone counts every call; playFile counts only
 * calls whose file exists.
 */
#include "online/gui/eventsound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cmath>

namespace {

constexpr int kSampleRate = 22050;
// 30 % of the largest 16-bit sample value, which leaves headroom below clipping.
constexpr double kAmplitude = 0.3 * 32767;

} // namespace

EventSound::EventSound(QObject *parent)
    : QObject(parent)
{
}

EventSound::~EventSound()
{
    if (m_sink)
        m_sink->stop();
}

QByteArray EventSound::tone(int sampleRate, int hz, int ms)
{
    // For example, 22050 Hz and 100 ms give 2205 samples, which take 4410 bytes.
    const int count = sampleRate * ms / 1000;
    QByteArray bytes(count * 2, '\0');
    auto *samples = reinterpret_cast<qint16 *>(bytes.data());
    for (int i = 0; i < count; ++i)
        samples[i] = qint16(std::lround(kAmplitude * std::sin(2.0 * M_PI * hz * i / sampleRate)));
    return bytes;
}

void EventSound::playTone()
{
    ++m_tones;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        QApplication::beep();
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        QApplication::beep();
        return;
    }
    // A tone still playing is stopped before its buffer and sink are replaced, so the old sink
    // does not go on reading a buffer that is being destroyed.
    if (m_sink)
        m_sink->stop();
    // Samples are generated on the first tone and reused; the buffer reads m_samples in place.
    if (m_samples.isEmpty())
        m_samples = tone(kSampleRate);
    m_buffer = std::make_unique<QBuffer>(&m_samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(m_buffer.get());
}

bool EventSound::playFile(const QString &wavPath)
{
    if (!QFileInfo(wavPath).isFile())
        return false;
    ++m_files;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(wavPath));
    m_effect->play();
    return true;
}
