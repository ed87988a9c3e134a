#include "sim/simreceiver.h"

#include "model/cp1250.h"
#include "sim/simfaultplan.h"
#include "sim/simrecord.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <utility>

namespace {

constexpr int kMemorySize = 0x10000;
constexpr int kIdBlock = 0x0F00;
constexpr int kLineBytes = 16;
// A record that stalls this long is line noise; the next byte starts afresh.
constexpr qint64 kRecordGapNs = 1000LL * 1000000;
constexpr qint64 kMsNs = 1000000;

enum class Phase { Idle, Record, AwaitCr, AwaitLf, Dead };

bool isReadType(int type)
{
    return type == 0x01 || type == 0x07 || type == 0x09;
}

} // namespace

class SimReceiverState final
{
public:
    SimReceiverState(const SimPreset &p, const SimClock &c) : preset(p), clock(c), mem(kMemorySize, char(0xFF)) {}

    mutable QMutex mutex;
    SimPreset preset;
    const SimClock &clock;
    QByteArray mem;

    Phase phase = Phase::Idle;
    QByteArray rec;
    int expected = 0;
    qint64 lastByteNs = 0;
    bool dropRecord = false;
    bool corruptEcho = false;
    bool cutReply = false;
    std::optional<SimRecord> pending; // a read waiting for its CR LF

    bool awake = false;
    int wakeCount = 0;
    int wakeNeeds = 1;
    int sleepAfterMs = 2000;
    bool flash = true;
    int baud = 0;

    QByteArray out;
    qsizetype cutAt = -1;
    bool cutTaken = false;
    QByteArray unsolicited; // waits until no record is in progress
    std::function<void()> notifier;

    quint8 relays = 0;
    std::array<qint64, 8> pulseEnd{};

    SimFaultPlan faults;
    SimStats stats;
    quint32 noiseSeed = 0x2545F491u;

    void writeIdentification();
    void writeText(int address, const QString &text, char fill);
    void receiveByte(char c, qint64 now);
    void idleByte(char c, qint64 now);
    void startRecord();
    void completeRecord();
    void execute(const SimRecord &r);
    void reply(const QByteArray &bytes);
    void status(char c);
    void refuse();
    void readReply(const SimRecord &r);
    bool writeMemory(const SimRecord &r);
    bool erase(const SimRecord &r);
    bool writePassword(const SimRecord &r);
    bool switchRelays(const SimRecord &r, qint64 now);
    void announceRelays();
    void queueUnsolicited(const QByteArray &bytes);
    void flushUnsolicited();
    void goIdle();
    QByteArray noise();
    quint8 relayMask() const;
};

void SimReceiverState::writeIdentification()
{
    QByteArray id;
    for (int w : {preset.memStart, preset.memEnd(), preset.eventAddr, preset.typeIdAddr, preset.passwordAddr}) {
        id.append(char((w >> 8) & 0xFF));
        id.append(char(w & 0xFF));
    }
    id.append(QByteArray(6, '\0'));
    mem.replace(kIdBlock, id.size(), id);
    writeText(preset.typeIdAddr, preset.typeId.left(8), char(0xFF));
    writeText(preset.passwordAddr, preset.password.left(16), '\0');
    mem.replace(preset.eventAddr, 16, QByteArray(16, '\0'));
    mem[preset.eventAddr + 9] = char(0xFF);
    mem[preset.eventAddr + 10] = char(0xFF);
}

void SimReceiverState::writeText(int address, const QString &text, char fill)
{
    QByteArray bytes = Cp1250::encode(text).left(16);
    bytes.append(QByteArray(16 - bytes.size(), fill));
    mem.replace(address, 16, bytes);
}

quint8 SimReceiverState::relayMask() const
{
    return preset.relayCount >= 8 ? 0xFF : quint8((1u << qMax(0, preset.relayCount)) - 1);
}

QByteArray SimReceiverState::noise()
{
    QByteArray bytes;
    for (int i = 0; i < 8; ++i) {
        noiseSeed = noiseSeed * 1103515245u + 12345u;
        char c = char((noiseSeed >> 16) & 0xFF);
        if (c == ':')
            c = '?';
        bytes.append(c);
    }
    return bytes;
}

void SimReceiverState::reply(const QByteArray &bytes)
{
    if (phase == Phase::Dead)
        return;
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

void SimReceiverState::goIdle()
{
    phase = Phase::Idle;
    rec.clear();
    expected = 0;
    pending.reset();
    flushUnsolicited();
}

void SimReceiverState::queueUnsolicited(const QByteArray &bytes)
{
    unsolicited.append(bytes);
    if (phase == Phase::Idle)
        flushUnsolicited();
}

void SimReceiverState::flushUnsolicited()
{
    if (unsolicited.isEmpty() || phase != Phase::Idle)
        return;
    out.append(unsolicited);
    unsolicited.clear();
    if (notifier)
        notifier();
}

void SimReceiverState::announceRelays()
{
    queueUnsolicited(QByteArray("O") + char(relays));
}

void SimReceiverState::receiveByte(char c, qint64 now)
{
    ++stats.bytesIn;
    if (phase == Phase::Dead)
        return;
    if (phase != Phase::Idle && now - lastByteNs > kRecordGapNs)
        goIdle();
    if (awake && sleepAfterMs > 0 && now - lastByteNs > sleepAfterMs * kMsNs && phase == Phase::Idle) {
        awake = false;
        wakeCount = 0;
    }
    lastByteNs = now;

    switch (phase) {
    case Phase::Idle:
        idleByte(c, now);
        return;
    case Phase::Record:
        if (c == ':') {
            startRecord();
            return;
        }
        if (SimRecord::hexValue(c) < 0) {
            // Not a digit: the record is garbled, whatever the checksum would say.
            const bool silent = dropRecord;
            goIdle();
            if (!silent)
                refuse();
            return;
        }
        rec.append(c);
        if (!dropRecord)
            reply(QByteArray(1, (corruptEcho && rec.size() == 3) ? (c == '0' ? '1' : '0') : c));
        if (rec.size() == 3)
            expected = SimRecord::textLength(SimRecord::hexValue(rec.at(1)) * 16 + SimRecord::hexValue(rec.at(2)));
        if (expected > 0 && rec.size() == expected)
            completeRecord();
        return;
    case Phase::AwaitCr:
    case Phase::AwaitLf: {
        const char want = phase == Phase::AwaitCr ? '\r' : '\n';
        if (c != want) {
            goIdle();
            idleByte(c, now);
            return;
        }
        if (!dropRecord)
            reply(QByteArray(1, c));
        if (phase == Phase::AwaitCr) {
            phase = Phase::AwaitLf;
            return;
        }
        const SimRecord r = *pending;
        const bool silent = dropRecord;
        phase = Phase::Idle; // the reply is appended before queued announcements
        if (!silent)
            readReply(r);
        if (phase != Phase::Dead)
            goIdle();
        return;
    }
    case Phase::Dead:
        return;
    }
}

void SimReceiverState::idleByte(char c, qint64 now)
{
    Q_UNUSED(now)
    if (c == 'U') {
        if (!awake) {
            if (wakeNeeds <= 0 || ++wakeCount < wakeNeeds)
                return;
            awake = true;
            ++stats.wakeUps;
        }
        out.append('U');
        return;
    }
    if (c == ':' && awake)
        startRecord();
}

void SimReceiverState::startRecord()
{
    phase = Phase::Record;
    rec = ":";
    expected = 0;
    pending.reset();
    dropRecord = faults.strikes(SimFault::DropEcho);
    const bool withNoise = faults.strikes(SimFault::Noise);
    corruptEcho = faults.strikes(SimFault::CorruptEcho);
    cutReply = faults.strikes(SimFault::Disconnect);
    if (dropRecord)
        return;
    if (withNoise)
        reply(noise());
    reply(":");
}

void SimReceiverState::completeRecord()
{
    const std::optional<SimRecord> r = SimRecord::parse(rec);
    if (dropRecord) {
        if (r && isReadType(r->type)) {
            pending = r;
            phase = Phase::AwaitCr;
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
    if (isReadType(r->type)) {
        if (r->length != 5 || r->data.size() != 5) {
            goIdle();
            refuse();
            return;
        }
        const int start = quint8(r->data.at(0)) * 256 + quint8(r->data.at(1));
        const int end = quint8(r->data.at(2)) * 256 + quint8(r->data.at(3));
        if (end < start) {
            goIdle();
            refuse();
            return;
        }
        ++stats.reads;
        pending = r;
        phase = Phase::AwaitCr;
        return;
    }
    phase = Phase::Idle;
    rec.clear();
    execute(*r);
    flushUnsolicited();
}

void SimReceiverState::execute(const SimRecord &r)
{
    const qint64 now = clock.nowNs();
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
    if (cutReply) {
        // The line goes before the status arrives; the write is lost with it.
        cutAt = out.size();
        phase = Phase::Dead;
        return;
    }
    bool ok = false;
    switch (r.type) {
    case 0x00:
        ok = writeMemory(r);
        break;
    case 0x04:
        ok = erase(r);
        break;
    case 0x0A:
        ok = writePassword(r);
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
        announceRelays();
}

void SimReceiverState::readReply(const SimRecord &r)
{
    const int start = quint8(r.data.at(0)) * 256 + quint8(r.data.at(1));
    const int end = quint8(r.data.at(2)) * 256 + quint8(r.data.at(3));
    QByteArray lines;
    for (int a = start; a <= end; a += kLineBytes) {
        const int n = qMin(kLineBytes, end - a + 1);
        QByteArray line = SimRecord::hex4(faults.strikes(SimFault::BadLineAddress) ? (a + kLineBytes) & 0xFFFF : a);
        line += '=';
        line += SimRecord::hex(mem.mid(a, n));
        line += "\r\n";
        if (faults.strikes(SimFault::ShortDataLine)) {
            lines += line.left(line.size() / 2);
            reply(lines);
            return;
        }
        lines += line;
    }
    lines += '.';
    if (cutReply) {
        reply(lines.left(lines.size() / 2));
        cutAt = out.size();
        phase = Phase::Dead;
        return;
    }
    reply(lines);
}

bool SimReceiverState::writeMemory(const SimRecord &r)
{
    if (r.length < 1 || r.address < preset.memStart || r.address + r.length - 1 > preset.memEnd())
        return false;
    for (int i = 0; i < r.length; ++i) {
        const char b = r.data.at(i);
        mem[r.address + i] = flash ? char(mem.at(r.address + i) & b) : b;
    }
    ++stats.writes;
    return true;
}

bool SimReceiverState::erase(const SimRecord &r)
{
    if (r.length != 3 || quint8(r.data.at(0)) != 1)
        return false;
    const int address = quint8(r.data.at(1)) * 256 + quint8(r.data.at(2));
    if (address < preset.memStart || address > preset.memEnd() || preset.eraseBlock <= 0)
        return false;
    const int n = qMin(preset.eraseBlock, kMemorySize - address);
    mem.replace(address, n, QByteArray(n, char(0xFF)));
    ++stats.erases;
    return true;
}

bool SimReceiverState::writePassword(const SimRecord &r)
{
    if (r.length != 16 || r.address != preset.passwordAddr)
        return false;
    mem.replace(preset.passwordAddr, 16, r.data);
    ++stats.writes;
    return true;
}

bool SimReceiverState::switchRelays(const SimRecord &r, qint64 now)
{
    if (r.length != 6)
        return false;
    const quint8 mask = quint8(r.data.at(0)) & relayMask();
    const int action = quint8(r.data.at(1));
    const int time = quint8(r.data.at(2)) * 256 + quint8(r.data.at(3));
    if (action < 1 || action > 3)
        return false;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        pulseEnd[bit] = action == 3 ? now + qint64(time) * 100 * kMsNs : 0;
    }
    if (action == 2)
        relays &= quint8(~mask);
    else
        relays |= mask;
    mem[preset.eventAddr + 11] = char(relays);
    ++stats.relayRecords;
    return true;
}

// --- SimReceiver ---------------------------------------------------------------

SimReceiver::SimReceiver(const SimPreset &preset, const SimClock &clock)
    : d(std::make_unique<SimReceiverState>(preset, clock))
{
    d->writeIdentification();
    d->lastByteNs = clock.nowNs();
}

SimReceiver::~SimReceiver() = default;

SimPreset SimReceiver::preset() const
{
    QMutexLocker lock(&d->mutex);
    return d->preset;
}

const SimClock &SimReceiver::clock() const
{
    return d->clock;
}

void SimReceiver::receive(const QByteArray &bytes)
{
    QMutexLocker lock(&d->mutex);
    const qint64 now = d->clock.nowNs();
    for (char c : bytes)
        d->receiveByte(c, now);
}

QByteArray SimReceiver::takeOutput()
{
    QMutexLocker lock(&d->mutex);
    QByteArray taken;
    if (d->cutAt >= 0) {
        taken = d->out.left(d->cutAt);
        d->out.clear();
        d->cutAt = -1;
        d->cutTaken = true;
    } else {
        taken.swap(d->out);
    }
    d->stats.bytesOut += taken.size();
    return taken;
}

bool SimReceiver::hasOutput() const
{
    QMutexLocker lock(&d->mutex);
    return !d->out.isEmpty();
}

bool SimReceiver::takeDisconnect()
{
    QMutexLocker lock(&d->mutex);
    return std::exchange(d->cutTaken, false);
}

void SimReceiver::poll()
{
    QMutexLocker lock(&d->mutex);
    const qint64 now = d->clock.nowNs();
    bool changed = false;
    for (int bit = 0; bit < 8; ++bit) {
        if (d->pulseEnd[bit] != 0 && d->pulseEnd[bit] <= now) {
            d->pulseEnd[bit] = 0;
            d->relays &= quint8(~(1u << bit));
            changed = true;
        }
    }
    if (changed) {
        d->mem[d->preset.eventAddr + 11] = char(d->relays);
        d->announceRelays();
    }
}

std::optional<qint64> SimReceiver::nextDueNs() const
{
    QMutexLocker lock(&d->mutex);
    std::optional<qint64> due;
    for (qint64 end : d->pulseEnd) {
        if (end != 0 && (!due || end < *due))
            due = end;
    }
    return due;
}

void SimReceiver::resetLine()
{
    QMutexLocker lock(&d->mutex);
    d->out.clear();
    d->cutAt = -1;
    d->cutTaken = false;
    d->unsolicited.clear();
    d->goIdle();
}

QByteArray SimReceiver::feed(const QByteArray &bytes)
{
    receive(bytes);
    return takeOutput();
}

void SimReceiver::setOutputNotifier(std::function<void()> notifier)
{
    QMutexLocker lock(&d->mutex);
    d->notifier = std::move(notifier);
}

void SimReceiver::setBaudRate(int baud)
{
    QMutexLocker lock(&d->mutex);
    d->baud = qMax(0, baud);
}

int SimReceiver::baudRate() const
{
    QMutexLocker lock(&d->mutex);
    return d->baud;
}

QByteArray SimReceiver::memory(int address, int length) const
{
    QMutexLocker lock(&d->mutex);
    if (address < 0 || length < 0 || address + length > kMemorySize)
        return {};
    return d->mem.mid(address, length);
}

void SimReceiver::setMemory(int address, const QByteArray &bytes)
{
    QMutexLocker lock(&d->mutex);
    if (address < 0 || address + bytes.size() > kMemorySize)
        return;
    d->mem.replace(address, bytes.size(), bytes);
}

QByteArray SimReceiver::userMemory() const
{
    QMutexLocker lock(&d->mutex);
    return d->mem.mid(d->preset.memStart, d->preset.memorySize());
}

QByteArray SimReceiver::eventBlock() const
{
    QMutexLocker lock(&d->mutex);
    return d->mem.mid(d->preset.eventAddr, 16);
}

QString SimReceiver::password() const
{
    QMutexLocker lock(&d->mutex);
    QByteArray raw = d->mem.mid(d->preset.passwordAddr, 16);
    for (char &c : raw) {
        if (c == '\0' || c == char(0xFF))
            c = ' ';
    }
    QString text = Cp1250::decode(raw);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void SimReceiver::setPassword(const QString &password)
{
    QMutexLocker lock(&d->mutex);
    d->writeText(d->preset.passwordAddr, password.left(16), '\0');
}

quint8 SimReceiver::relays() const
{
    QMutexLocker lock(&d->mutex);
    return d->relays;
}

void SimReceiver::setRelays(quint8 relays, bool announce)
{
    QMutexLocker lock(&d->mutex);
    d->relays = relays & d->relayMask();
    d->pulseEnd.fill(0);
    d->mem[d->preset.eventAddr + 11] = char(d->relays);
    if (announce)
        d->announceRelays();
}

void SimReceiver::injectEvent(const SimEvent &event)
{
    QMutexLocker lock(&d->mutex);
    const QByteArray serial = event.serial.toLatin1().toUpper().rightJustified(7, '0').left(7);
    QByteArray digits = QByteArray(1, "0123456789ABCDEF"[event.button & 0xF]) + serial;
    QByteArray block = QByteArray::fromHex(digits);
    block.append(2, '\0');
    block.append(char((event.temperatureRaw >> 8) & 0xFF));
    block.append(char(event.temperatureRaw & 0xFF));
    block.append(event.lowBattery ? '\x01' : '\0');
    block.append(char((event.memPos >> 8) & 0xFF));
    block.append(char(event.memPos & 0xFF));
    if (event.relays)
        d->relays = *event.relays & d->relayMask();
    block.append(char(d->relays));
    block.append(4, '\0');
    d->mem.replace(d->preset.eventAddr, 16, block);
    switch (event.announce) {
    case SimAnnounce::R:
        d->queueUnsolicited("R");
        break;
    case SimAnnounce::U9:
        d->queueUnsolicited("U" + digits.left(8) + "\r");
        break;
    case SimAnnounce::None:
        break;
    }
}

void SimReceiver::setFault(SimFault fault, int count, int skip)
{
    QMutexLocker lock(&d->mutex);
    d->faults.arm(fault, count, skip);
}

void SimReceiver::clearFaults()
{
    QMutexLocker lock(&d->mutex);
    d->faults.clear();
}

void SimReceiver::setWakeUpNeeds(int count)
{
    QMutexLocker lock(&d->mutex);
    d->wakeNeeds = count;
}

void SimReceiver::setSleepAfterMs(int ms)
{
    QMutexLocker lock(&d->mutex);
    d->sleepAfterMs = qMax(0, ms);
}

bool SimReceiver::isAwake() const
{
    QMutexLocker lock(&d->mutex);
    return d->awake;
}

void SimReceiver::setFlashWrites(bool on)
{
    QMutexLocker lock(&d->mutex);
    d->flash = on;
}

SimStats SimReceiver::stats() const
{
    QMutexLocker lock(&d->mutex);
    return d->stats;
}

void SimReceiver::resetStats()
{
    QMutexLocker lock(&d->mutex);
    d->stats = SimStats{};
}
