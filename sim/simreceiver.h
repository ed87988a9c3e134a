#pragma once

#include "sim/simclock.h"
#include "sim/simevent.h"
#include "sim/simfault.h"
#include "sim/simpreset.h"
#include "sim/simstats.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class LinkTrace;
class SimReceiverState;

// A receiver as seen from its serial line: bytes in, bytes out, no sockets.
//
// It keeps a 64 KiB memory: the identification block at 0F00 (five big-endian
// words memoryStart, memoryEnd, eventAddress, typeIdAddress, passwordAddress), the type
// identifier, the password, the 16-byte event block and the user records.
// It sleeps until it hears "U" (answered with "U"), echoes every byte of a
// record as it arrives, checks the checksum ("X" when wrong), answers writes
// with a status character and CR LF, and answers reads 01, 07 and 09 after
// the echoed CR LF with lines "AAAA=" + up to 32 digits + CR LF and one final
// "." after the last line. A read of more than 16 bytes streams 39-character
// lines. Writes of type 00 behave like flash (they can only clear bits) and
// are refused outside the user records; 04 erases eraseBlock bytes to FF.
//
// Thread-safe: a transport thread drives the line while a test injects
// events, faults or looks at the memory. A receiver has one serial line:
// serve it through one transport at a time.
class SimReceiver final
{
public:
    explicit SimReceiver(const SimPreset &preset, const SimClock &clock = SimClock::steady());
    ~SimReceiver();
    Q_DISABLE_COPY_MOVE(SimReceiver)

    SimPreset preset() const;
    const SimClock &clock() const;

    // --- the line (normally driven by a transport) ---
    void receive(const QByteArray &bytes);
    // Bytes for the host, never past a pending disconnect.
    QByteArray takeOutput();
    bool hasOutput() const;
    // True once, when a Disconnect fault cut the line and its bytes were taken.
    bool takeDisconnect();
    // Runs what the clock has made due (end of a relay pulse).
    void poll();
    std::optional<qint64> nextDueNs() const;
    // A new connection: forgets a half-received record and unsent bytes.
    void resetLine();
    // receive() then takeOutput(), for tests.
    QByteArray feed(const QByteArray &bytes);
    // Called, from the thread that caused it, when bytes were queued outside receive().
    void setOutputNotifier(std::function<void()> notifier);

    // Records every byte of the line (requests in, replies out); set before serving.
    void setTrace(LinkTrace *trace) { m_trace = trace; }

    // Emulated line speed for the transports: 10 bit times per byte; 0 = no delay.
    void setBaudRate(int baud);
    int baudRate() const;

    // --- the device ---
    QByteArray memory(int address, int length) const;
    void setMemory(int address, const QByteArray &bytes);
    // The user-record area from memoryStart to memoryEnd.
    QByteArray userMemory() const;
    QByteArray eventBlock() const;
    QString password() const;
    void setPassword(const QString &password);
    quint8 relays() const;
    // Sets the relay outputs; with announce the host is told with "O" + the relay byte.
    void setRelays(quint8 relays, bool announce = true);
    // Stores the event in the event block and announces it.
    void injectEvent(const SimEvent &event);

    // The next count records (-1: all until cleared), after skip records, show the fault.
    void setFault(SimFault fault, int count = 1, int skip = 0);
    void clearFaults();
    // "U" bytes a sleeping receiver needs before it answers (default 1; 0 = never wakes).
    void setWakeUpNeeds(int count);
    // Idle time after which it sleeps again (default 2000 ms; 0 = stays awake once woken).
    void setSleepAfterMs(int ms);
    bool isAwake() const;
    // Flash behaviour of type 00 writes (default on): a write can only clear bits.
    void setFlashWrites(bool on);

    SimStats stats() const;
    void resetStats();
    // The records with a valid checksum received since the last call, without
    // their checksum, oldest first (the latest 4096 at most).
    QList<QByteArray> takeRecordLog();

private:
    std::unique_ptr<SimReceiverState> d;
    LinkTrace *m_trace = nullptr;
};
