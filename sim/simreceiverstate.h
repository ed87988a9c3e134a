#pragma once

#include "sim/simclock.h"
#include "sim/simfaultplan.h"
#include "sim/simmemory.h"
#include "sim/simrecord.h"
#include "sim/simstats.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <array>
#include <functional>
#include <optional>

// Everything a simulated receiver knows, behind SimReceiver's lock: the byte
// parser of the serial line, the commands, the relays and the bytes waiting
// for the host. Callers hold `mutex`.
class SimReceiverState final
{
public:
    enum class Phase { Idle, Record, AwaitCr, AwaitLf, Dead };

    SimReceiverState(const SimPreset &preset, const SimClock &clock);

    void receiveByte(char c, qint64 now);
    // Ends relay pulses that are due.
    void expirePulses(qint64 now);
    std::optional<qint64> nextPulseEnd() const;
    void setRelays(quint8 relays, bool announce);
    void queueUnsolicited(const QByteArray &bytes);
    void resetLine();

    mutable QMutex mutex;
    const SimClock &clock;
    SimMemory memory;

    QByteArray out;
    qsizetype cutAt = -1; // the line goes after this many bytes of `out`
    bool cutTaken = false;
    std::function<void()> notifier;

    int wakeNeeds = 1;
    int sleepAfterMs = 2000;
    bool awake = false;
    bool flash = true;
    int baud = 0;
    quint8 relays = 0;

    SimFaultPlan faults;
    SimStats stats;
    QList<QByteArray> recordLog;

private:
    void idleByte(char c);
    void recordByte(char c);
    void lineEndByte(char c);
    void startRecord();
    void completeRecord();
    void execute(const SimRecord &r, qint64 now);
    void readReply(const SimRecord &r);
    bool switchRelays(const SimRecord &r, qint64 now);
    void reply(const QByteArray &bytes);
    void status(char c);
    void refuse();
    void cutLine();
    void goIdle();
    void flushUnsolicited();
    QByteArray noise();

    Phase m_phase = Phase::Idle;
    QByteArray m_record;
    int m_expected = 0;
    qint64 m_lastByteNs = 0;
    int m_wakeCount = 0;
    bool m_dropRecord = false;
    bool m_corruptEcho = false;
    bool m_cutReply = false;
    std::optional<SimRecord> m_pendingRead; // waits for its CR LF
    QByteArray m_unsolicited;               // waits until no record is in progress
    std::array<qint64, 8> m_pulseEnd{};
    quint32 m_noiseSeed = 0x2545F491u;
};
