#pragma once

#include "link/configrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <optional>

// What a simulated logger device stores and how it answers one frame: the
// configuration and MAC pages, the event memory, the clock, the firmware area.
// Every frame it was sent is kept, so tests can check the wire byte for byte.
// Thread-safe: the device's thread handles frames while a test reads the state.
class SimLoggerMemory final
{
public:
    // Where a read of firmware page 400h + k puts its block.
    enum class ReadBack {
        BlockModulo, // address (k mod 256) * 256
        PageAddress, // the page's own address, (400h + k) * 256
    };

    static constexpr int kEventCapacity = (0x400 - 2) * 16;
    static constexpr int kFirmwarePages = 0x400;

    SimLoggerMemory(const ConfigRecord &config, const QByteArray &mac);
    Q_DISABLE_COPY_MOVE(SimLoggerMemory)

    // The reply frames to one whole frame from the host (empty when it expects none).
    QByteArray handle(const QByteArray &frame);
    // A state reply that no request asked for (it is not logged as a frame).
    QByteArray unsolicitedState() const;
    // The 19-byte discovery answer.
    QByteArray discoveryAnswer() const;

    void setReadBack(ReadBack mode);
    // The next reads of this firmware block return it with one byte changed.
    void corruptReadBack(int block);
    void setEvents(const QList<QByteArray> &records);
    // Adds the clock and the stored events: count deterministic records.
    void fillEvents(int count, const QDateTime &first);
    static QByteArray eventRecord(const QDateTime &when, quint32 event, quint32 extra, quint8 battery);

    ConfigRecord config() const;
    QByteArray configWritten() const; // the raw bytes of the last configuration write
    QByteArray mac() const;
    int eventCount() const;
    QByteArray clockBytes() const; // seconds, minutes, hours, day, month, year - 2000
    QByteArray firmware(int blocks) const;
    int firmwareWrites() const;
    bool firmwareEnded() const;
    int applyCount() const;
    int eraseCount() const;
    bool rxEnabled() const;
    QList<QByteArray> frames() const;
    // Frames of one command code, in order.
    QList<QByteArray> frames(int command) const;
    void clearFrames();

private:
    QByteArray page(int number) const;
    QByteArray pageReply(int number) const;
    QByteArray stateReply() const;
    void writePage(int number, const QByteArray &data);

    mutable QMutex m_mutex;
    ConfigRecord m_config;
    QByteArray m_configWritten;
    QByteArray m_mac;
    QList<QByteArray> m_events;
    QByteArray m_clock;
    QElapsedTimer m_clockSet;
    QByteArray m_firmware;
    int m_firmwareWrites = 0;
    bool m_firmwareEnded = false;
    int m_applies = 0;
    int m_erases = 0;
    bool m_rxEnabled = false;
    ReadBack m_readBack = ReadBack::BlockModulo;
    int m_corruptBlock = -1;
    QList<QByteArray> m_frames;
};
