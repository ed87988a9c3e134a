/*
 * Puts SimReceiverState behind its mutex: every method locks, then delegates to the state or reads
 * a field, so a transport thread and a test thread can share one receiver. Input runs byte by byte
 * through the state's parser, which appends echoes and replies to out; takeOutput() hands them to
 * the transport and honours a disconnect cut point.
 */
#include "sim/simreceiver.h"

#include "link/linktrace.h"
#include "sim/simreceiverstate.h"

#include <QMutexLocker>

#include <utility>

SimReceiver::SimReceiver(const SimPreset &preset, const SimClock &clock)
    : d(std::make_unique<SimReceiverState>(preset, clock))
{
}

SimReceiver::~SimReceiver() = default;

SimPreset SimReceiver::preset() const
{
    QMutexLocker lock(&d->mutex);
    return d->memory.preset();
}

const SimClock &SimReceiver::clock() const
{
    return d->clock;
}

void SimReceiver::receive(const QByteArray &bytes)
{
    if (m_trace)
        m_trace->record(LinkTrace::Direction::In, bytes);
    QMutexLocker lock(&d->mutex);
    // One timestamp serves the whole chunk, so bytes arriving together never trip the record gap
    // or the sleep timeout between each other.
    const qint64 now = d->clock.nowNs();
    for (char c : bytes)
        d->receiveByte(c, now);
}

QByteArray SimReceiver::takeOutput()
{
    QMutexLocker lock(&d->mutex);
    QByteArray taken;
    // Only bytes before the cut are delivered and the rest are discarded; with 10 bytes queued and
    // cutAt 6, six are returned and four dropped, and takeDisconnect() then reports true once.
    if (d->cutAt >= 0) {
        taken = d->out.left(d->cutAt);
        d->out.clear();
        d->cutAt = -1;
        d->cutTaken = true;
    } else {
        // Swapping empties out without copying the buffer.
        taken.swap(d->out);
    }
    // Counts only bytes actually delivered, not those lost at a cut.
    d->stats.bytesOut += taken.size();
    if (m_trace)
        m_trace->record(LinkTrace::Direction::Out, taken);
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
    d->expirePulses(d->clock.nowNs());
}

std::optional<qint64> SimReceiver::nextDueNs() const
{
    QMutexLocker lock(&d->mutex);
    return d->nextPulseEnd();
}

void SimReceiver::resetLine()
{
    QMutexLocker lock(&d->mutex);
    d->resetLine();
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
    // A negative rate is clamped to 0, meaning no delay.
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
    return d->memory.read(address, length);
}

void SimReceiver::setMemory(int address, const QByteArray &bytes)
{
    QMutexLocker lock(&d->mutex);
    d->memory.write(address, bytes);
}

QByteArray SimReceiver::userMemory() const
{
    QMutexLocker lock(&d->mutex);
    return d->memory.read(d->memory.preset().memoryStart, d->memory.preset().memorySize());
}

QByteArray SimReceiver::eventBlock() const
{
    QMutexLocker lock(&d->mutex);
    return d->memory.eventBlock();
}

QString SimReceiver::password() const
{
    QMutexLocker lock(&d->mutex);
    return d->memory.password();
}

void SimReceiver::setPassword(const QString &password)
{
    QMutexLocker lock(&d->mutex);
    d->memory.setPassword(password);
}

quint8 SimReceiver::relays() const
{
    QMutexLocker lock(&d->mutex);
    return d->relays;
}

void SimReceiver::setRelays(quint8 relays, bool announce)
{
    QMutexLocker lock(&d->mutex);
    d->setRelays(relays, announce);
}

void SimReceiver::injectEvent(const SimEvent &event)
{
    QMutexLocker lock(&d->mutex);
    // The serial is upper-cased, left-padded with '0' to 7 characters and cut to its first 7:
    // "a1b" becomes "0000A1B" and "123456789" becomes "1234567".
    const QByteArray serial = event.serial.toLatin1().toUpper().rightJustified(7, '0').left(7);
    // The button's low four bits become a leading hex digit, giving 8 digits and so a 4-byte
    // identifier at the start of the block.
    const QByteArray digits = QByteArray(1, "0123456789ABCDEF"[event.button & 0xF]) + serial;
    QByteArray block = QByteArray::fromHex(digits);
    // The block is laid out as identifier, 2 zero bytes, big-endian temperature, battery flag,
    // big-endian memory position, relay byte and 4 zero bytes, 16 bytes in all.
    block.append(2, '\0');
    block.append(char((event.temperatureRaw >> 8) & 0xFF));
    block.append(char(event.temperatureRaw & 0xFF));
    block.append(event.lowBattery ? '\x01' : '\0');
    block.append(char((event.memoryPosition >> 8) & 0xFF));
    block.append(char(event.memoryPosition & 0xFF));
    // Relays are applied first so the block carries the new state; no "O" announcement is sent for
    // this change.
    if (event.relays)
        d->setRelays(*event.relays, false);
    block.append(char(d->relays));
    block.append(4, '\0');
    d->memory.setEventBlock(block);
    // Announcements are queued and go out only once no record is in progress on the line.
    switch (event.announce) {
    case SimAnnounce::R:
        d->queueUnsolicited("R");
        break;
    case SimAnnounce::U9:
        d->queueUnsolicited("U" + digits + "\r");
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
    // Stored unclamped; a value of 0 or below means the receiver never wakes.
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

QList<QByteArray> SimReceiver::takeRecordLog()
{
    QMutexLocker lock(&d->mutex);
    return std::exchange(d->recordLog, {});
}
