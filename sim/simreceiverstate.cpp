/*
 * Implements the serial protocol as a byte-at-a-time state machine. Idle handles wake bytes and
 * the record start ':'; Record collects and echoes digits until the length pair says the record is
 * complete; a read then waits through AwaitCr and AwaitLf before its data lines go out; Dead
 * follows a simulated disconnect and ignores input until resetLine(). Faults are drawn once per
 * record in startRecord(). Unsolicited messages wait in m_unsolicited and are flushed only in
 * Idle, so they never interleave with an echo or reply.
 */
#include "sim/simreceiverstate.h"

namespace {

constexpr int kLineBytes = 16;
constexpr int kLogSize = 4096;
// A record that stalls this long is line noise; the next byte starts afresh.
constexpr qint64 kRecordGapNs = 1000LL * 1000000;
constexpr qint64 kMsNs = 1000000;

bool isReadType(int type)
{
    return type == 0x01 || type == 0x07 || type == 0x09;
}

// Big-endian 16-bit value of two bytes; bytes 0x12, 0x34 give 0x1234. The caller must ensure at +
// 1 is in range.
int word(const QByteArray &data, int at)
{
    return quint8(data.at(at)) * 256 + quint8(data.at(at + 1));
}

} // namespace

SimReceiverState::SimReceiverState(const SimPreset &preset, const SimClock &c)
    : clock(c), memory(preset), m_lastByteNs(c.nowNs())
{
}

void SimReceiverState::receiveByte(char c, qint64 now)
{
    ++stats.bytesIn;
    // Bytes on a dead line still count as received.
    if (m_phase == Phase::Dead)
        return;
    // The gap is measured from the previous byte, before m_lastByteNs is updated.
    if (m_phase != Phase::Idle && now - m_lastByteNs > kRecordGapNs)
        goIdle();
    // Sleep only comes between records; with the default 2000 ms, a byte arriving 2.5 s after the
    // last one first puts the receiver to sleep, so if it is "U" it counts as the first wake byte.
    if (awake && sleepAfterMs > 0 && m_phase == Phase::Idle && now - m_lastByteNs > sleepAfterMs * kMsNs) {
        awake = false;
        m_wakeCount = 0;
    }
    m_lastByteNs = now;
    switch (m_phase) {
    case Phase::Idle:
        idleByte(c);
        return;
    case Phase::Record:
        recordByte(c);
        return;
    case Phase::AwaitCr:
    case Phase::AwaitLf:
        lineEndByte(c);
        return;
    case Phase::Dead:
        return;
    }
}

void SimReceiverState::idleByte(char c)
{
    if (c == 'U') {
        if (!awake) {
            // With wakeNeeds 3 the first two "U" bytes get no answer and the third wakes and is
            // echoed; the count resets only on falling asleep.
            if (wakeNeeds <= 0 || ++m_wakeCount < wakeNeeds)
                return;
            awake = true;
            ++stats.wakeUps;
        }
        out.append('U');
        return;
    }
    // Asleep, the receiver hears nothing but "U"; other bytes outside a record are noise.
    if (c == ':' && awake)
        startRecord();
}

void SimReceiverState::recordByte(char c)
{
    if (c == ':') {
        startRecord();
        return;
    }
    // hexValue accepts upper-case digits only, so a lower-case digit garbles the record.
    if (SimRecord::hexValue(c) < 0) {
        // Not a digit: the record is garbled, whatever its checksum would say.
        const bool silent = m_dropRecord;
        goIdle();
        if (!silent)
            refuse();
        return;
    }
    m_record.append(c);
    if (!m_dropRecord)
        reply(QByteArray(1, (m_corruptEcho && m_record.size() == 3) ? (c == '0' ? '1' : '0') : c));
    // Once ":" and the two length digits are in, the full length is known: "05" gives
    // textLength(5) = 1 + 2 * 10 = 21 characters.
    if (m_record.size() == 3)
        m_expected = SimRecord::textLength(SimRecord::hexValue(m_record.at(1)) * 16 + SimRecord::hexValue(m_record.at(2)));
    if (m_expected > 0 && m_record.size() == m_expected)
        completeRecord();
}

void SimReceiverState::lineEndByte(char c)
{
    const char want = m_phase == Phase::AwaitCr ? '\r' : '\n';
    // A wrong byte abandons the read and is handled as if idle, so a ':' starts a new record.
    if (c != want) {
        goIdle();
        idleByte(c);
        return;
    }
    if (!m_dropRecord)
        reply(QByteArray(1, c));
    if (m_phase == Phase::AwaitCr) {
        m_phase = Phase::AwaitLf;
        return;
    }
    // Copied first because goIdle() below resets m_pendingRead.
    const SimRecord r = *m_pendingRead;
    m_phase = Phase::Idle; // the reply goes out before announcements that waited for it
    if (!m_dropRecord)
        readReply(r);
    if (m_phase != Phase::Dead)
        goIdle();
}

void SimReceiverState::startRecord()
{
    m_phase = Phase::Record;
    m_record = ":";
    m_expected = 0;
    m_pendingRead.reset();
    // All four faults are drawn before the drop check returns, so every record is offered to each
    // of them.
    m_dropRecord = faults.strikes(SimFault::DropEcho);
    const bool withNoise = faults.strikes(SimFault::Noise);
    m_corruptEcho = faults.strikes(SimFault::CorruptEcho);
    m_cutReply = faults.strikes(SimFault::Disconnect);
    if (m_dropRecord)
        return;
    if (withNoise)
        reply(noise());
    reply(":");
}

void SimReceiverState::completeRecord()
{
    const std::optional<SimRecord> r = SimRecord::parse(m_record);
    if (m_dropRecord) {
        // Ignored, but a read still swallows its CR LF.
        if (r && isReadType(r->type)) {
            m_pendingRead = r;
            m_phase = Phase::AwaitCr;
        } else {
            goIdle();
        }
        return;
    }
    if (!r) {
        goIdle();
        refuse();
        return;
    }
    ++stats.records;
    if (recordLog.size() >= kLogSize)
        recordLog.removeFirst();
    // The log keeps the record text without its two checksum digits and drops the oldest entry
    // once 4096 are held.
    recordLog.append(m_record.left(m_record.size() - 2));
    if (isReadType(r->type)) {
        // A read needs 5 data bytes, the first two words being start and end addresses, with end
        // not below start.
        if (r->length != 5 || word(r->data, 2) < word(r->data, 0)) {
            goIdle();
            refuse();
            return;
        }
        ++stats.reads;
        m_pendingRead = r;
        m_phase = Phase::AwaitCr;
        return;
    }
    // The phase is Idle before execute() so a relay announcement queued there goes out right after
    // the status line.
    m_phase = Phase::Idle;
    m_record.clear();
    execute(*r, clock.nowNs());
    flushUnsolicited();
}

void SimReceiverState::execute(const SimRecord &r, qint64 now)
{
    const bool isWrite = r.type == 0x00 || r.type == 0x04 || r.type == 0x0A || r.type == 0x0B;
    if (isWrite && faults.strikes(SimFault::RefuseWrite)) {
        refuse();
        return;
    }
    if (isWrite && faults.strikes(SimFault::BusyStatus)) {
        ++stats.refused;
        status('R');
        return;
    }
    // The cut only applies here, after the write faults, so a write refused by a fault is never
    // cut.
    if (m_cutReply) {
        // The line goes before the status arrives; the write is lost with it.
        cutLine();
        return;
    }
    bool ok = false;
    switch (r.type) {
    case 0x00:
        ok = memory.writeUser(r.address, r.data, flash);
        stats.writes += ok ? 1 : 0;
        break;
    case 0x04:
        // An erase needs 3 data bytes: a first byte of 1, then the address word.
        ok = r.length == 3 && quint8(r.data.at(0)) == 1 && memory.erase(word(r.data, 1));
        stats.erases += ok ? 1 : 0;
        break;
    case 0x0A:
        ok = memory.writePassword(r.address, r.data);
        stats.writes += ok ? 1 : 0;
        break;
    case 0x0B:
        ok = switchRelays(r, now);
        break;
    default:
        break;
    }
    if (!ok) {
        refuse();
        return;
    }
    status('.');
    if (r.type == 0x0B)
        queueUnsolicited(QByteArray("O") + char(relays));
}

void SimReceiverState::readReply(const SimRecord &r)
{
    const int start = word(r.data, 0);
    const int end = word(r.data, 2);
    QByteArray lines;
    // Start 0x1000 and end 0x1024 give lines at 1000 and 1010 with 16 bytes each, then 1020 with
    // 0x1024 - 0x1020 + 1 = 5 bytes, then the final '.'.
    for (int a = start; a <= end; a += kLineBytes) {
        const int n = qMin(kLineBytes, end - a + 1);
        // BadLineAddress labels the line with the next line's address, wrapping past 0xFFFF.
        QByteArray line = SimRecord::hex4(faults.strikes(SimFault::BadLineAddress) ? (a + kLineBytes) & 0xFFFF : a);
        line += '=';
        line += SimRecord::hex(memory.read(a, n));
        line += "\r\n";
        // The host gets earlier lines plus half of this one and no '.', while the line stays up.
        if (faults.strikes(SimFault::ShortDataLine)) {
            reply(lines + line.left(line.size() / 2));
            return;
        }
        lines += line;
    }
    lines += '.';
    if (m_cutReply) {
        reply(lines.left(lines.size() / 2));
        cutLine();
        return;
    }
    reply(lines);
}

bool SimReceiverState::switchRelays(const SimRecord &r, qint64 now)
{
    if (r.length != 6)
        return false;
    const quint8 mask = quint8(r.data.at(0)) & memory.relayMask();
    const int action = quint8(r.data.at(1));
    if (action < 1 || action > 3)
        return false;
    // The pulse word counts 100 ms units, so 5 means 500 ms. Only relays in relayMask are
    // affected; action 1 switches on, 2 off, and 3 switches on with a timed end.
    const qint64 pulseNs = qint64(word(r.data, 2)) * 100 * kMsNs;
    for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1u << bit))
            m_pulseEnd[bit] = action == 3 ? now + pulseNs : 0;
    }
    relays = action == 2 ? quint8(relays & ~mask) : quint8(relays | mask);
    memory.setRelays(relays);
    ++stats.relayRecords;
    return true;
}

void SimReceiverState::expirePulses(qint64 now)
{
    quint8 ended = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // A zero end means no pulse is pending for that relay.
        if (m_pulseEnd[bit] != 0 && m_pulseEnd[bit] <= now) {
            m_pulseEnd[bit] = 0;
            ended |= quint8(1u << bit);
        }
    }
    if (ended != 0)
        setRelays(quint8(relays & ~ended), true);
}

std::optional<qint64> SimReceiverState::nextPulseEnd() const
{
    std::optional<qint64> due;
    for (qint64 end : m_pulseEnd) {
        if (end != 0 && (!due || end < *due))
            due = end;
    }
    return due;
}

void SimReceiverState::setRelays(quint8 value, bool announce)
{
    // Pulse ends of relays now off are cleared so a later expiry cannot switch or announce them
    // again.
    relays = value & memory.relayMask();
    for (int bit = 0; bit < 8; ++bit) {
        if (!(relays & (1u << bit)))
            m_pulseEnd[bit] = 0;
    }
    memory.setRelays(relays);
    if (announce)
        queueUnsolicited(QByteArray("O") + char(relays));
}

void SimReceiverState::reply(const QByteArray &bytes)
{
    // Once the line is dead nothing more reaches out, which keeps everything past cutAt empty.
    if (m_phase != Phase::Dead)
        out.append(bytes);
}

void SimReceiverState::status(char c)
{
    reply(QByteArray(1, c) + "\r\n");
}

void SimReceiverState::refuse()
{
    ++stats.refused;
    status('X');
}

void SimReceiverState::cutLine()
{
    cutAt = out.size();
    m_phase = Phase::Dead;
}

void SimReceiverState::goIdle()
{
    m_phase = Phase::Idle;
    m_record.clear();
    m_expected = 0;
    m_pendingRead.reset();
    flushUnsolicited();
}

void SimReceiverState::queueUnsolicited(const QByteArray &bytes)
{
    m_unsolicited.append(bytes);
    flushUnsolicited();
}

void SimReceiverState::flushUnsolicited()
{
    if (m_unsolicited.isEmpty() || m_phase != Phase::Idle)
        return;
    out.append(m_unsolicited);
    m_unsolicited.clear();
    // Runs with the mutex held, and the default QMutex is not recursive, so the notifier must not
    // call back into SimReceiver.
    if (notifier)
        notifier();
}

void SimReceiverState::resetLine()
{
    out.clear();
    cutAt = -1;
    cutTaken = false;
    m_unsolicited.clear();
    // goIdle() also leaves Dead, so a reset revives a cut line.
    goIdle();
}

QByteArray SimReceiverState::noise()
{
    QByteArray bytes;
    for (int i = 0; i < 8; ++i) {
        // A fixed linear congruential step from a fixed seed, so the noise bytes repeat from run
        // to run.
        m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
        const char c = char((m_noiseSeed >> 16) & 0xFF);
        // The noise never contains ':', so it cannot look like a record start.
        bytes.append(c == ':' ? '?' : c);
    }
    return bytes;
}
