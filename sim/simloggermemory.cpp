/*
 * Keeps the memory of a simulated logger: config page, MAC, event records, a firmware area, clock
 * and a log of received frames. handle() answers one frame under the lock; its helpers page,
 * pageReply, stateReply and writePage take no lock and rely on the caller's. Test-facing setters
 * and getters each lock on their own, so another thread may inspect or steer the memory while
 * frames arrive.
 */
#include "sim/simloggermemory.h"

#include "link/loggerframes.h"

namespace {

// The clock is six bytes: second, minute, hour, day, month, year minus 2000.
QByteArray clockOf(const QDateTime &t)
{
    QByteArray out;
    for (int v : {t.time().second(), t.time().minute(), t.time().hour(), t.date().day(), t.date().month(),
                  t.date().year() - 2000})
        out.append(char(quint8(v)));
    return out;
}

std::optional<QDateTime> timeOf(const QByteArray &clock)
{
    // Reverses clockOf. Bytes that make no valid date or time give nullopt.
    const QDate date(2000 + quint8(clock.at(5)), quint8(clock.at(4)), quint8(clock.at(3)));
    const QTime time(quint8(clock.at(2)), quint8(clock.at(1)), quint8(clock.at(0)));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QByteArray frameOf(int command, const QByteArray &parameters)
{
    // Frame length includes the header, written little-endian, followed by the command.
    const int length = LoggerFrames::kHeaderSize + int(parameters.size());
    QByteArray out;
    out.append(char(length & 0xFF)).append(char(length >> 8));
    out.append(char(command & 0xFF)).append(char(command >> 8));
    return out + parameters;
}

int u16(const QByteArray &b, int at) { return quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8); }

} // namespace

// The MAC is cut to 6 bytes, the firmware area starts as all 0xFF, and the clock starts at the
// current local time.
SimLoggerMemory::SimLoggerMemory(const ConfigRecord &config, const QByteArray &mac)
    : m_config(config)
    , m_mac(mac.left(6))
    , m_firmware(kFirmwarePages * LoggerFrames::kPageSize, char(0xFF))
{
    m_clock = clockOf(QDateTime::currentDateTime());
    m_clockSet.start();
}

QByteArray SimLoggerMemory::handle(const QByteArray &frame)
{
    QMutexLocker lock(&m_mutex);
    // Every frame is logged, including unknown commands, for frames() and clearFrames().
    m_frames.append(frame);
    const int command = LoggerFrames::frameCommand(frame);
    switch (command) {
    case LoggerFrames::ReadPage:
        // The page number sits in bytes 6 and 7. A frame that is too short gets no reply.
        return frame.size() >= 8 ? pageReply(u16(frame, 6)) : QByteArray();
    case LoggerFrames::WritePage:
        if (frame.size() >= 8)
            writePage(u16(frame, 6), frame.mid(8));
        return {};
    case LoggerFrames::SetClock:
        if (frame.size() >= 10) {
            // Six clock bytes from offset 4 replace the clock, and the elapsed timer restarts so
            // the state reply counts on from them.
            m_clock = frame.mid(4, 6);
            m_clockSet.start();
        }
        return {};
    case LoggerFrames::State:
        return stateReply();
    case LoggerFrames::EnableRx:
        m_rxEnabled = true;
        return {};
    case LoggerFrames::DisableRx:
        m_rxEnabled = false;
        return {};
    case LoggerFrames::EraseEvents:
        m_events.clear();
        ++m_erases;
        return {};
    case LoggerFrames::Apply:
        ++m_applies;
        return {};
    case LoggerFrames::FirmwareEnd:
        m_firmwareEnded = true;
        return {};
    default:
        return {};
    }
}

// Any page outside the known areas reads as all 0xFF.
QByteArray SimLoggerMemory::page(int number) const
{
    QByteArray out(LoggerFrames::kPageSize, char(0xFF));
    if (number == LoggerFrames::kConfigPage) {
        const QByteArray config = m_config.toBytes();
        out.replace(0, config.size(), config);
    } else if (number == LoggerFrames::kMacPage) {
        out.replace(0, m_mac.size(), m_mac);
    } else if (number >= LoggerFrames::kFirstEventPage && number < LoggerFrames::kFirmwarePage) {
        // Each event page holds kEventsPerPage 16-byte records; slots past the last event stay
        // 0xFF.
        const int first = (number - LoggerFrames::kFirstEventPage) * LoggerFrames::kEventsPerPage;
        for (int i = 0; i < LoggerFrames::kEventsPerPage && first + i < m_events.size(); ++i)
            out.replace(i * 16, 16, m_events.at(first + i));
    } else if (number >= LoggerFrames::kFirmwarePage && number < LoggerFrames::kFirmwarePage + kFirmwarePages) {
        const int block = number - LoggerFrames::kFirmwarePage;
        out = m_firmware.mid(qsizetype(block) * LoggerFrames::kPageSize, LoggerFrames::kPageSize);
        // The chosen corrupt block reads back with byte 7 flipped (XOR 0x5A). Memory is unchanged,
        // so only the read-back differs.
        if (block == m_corruptBlock)
            out[7] = char(out.at(7) ^ 0x5A);
    }
    return out;
}

QByteArray SimLoggerMemory::pageReply(int number) const
{
    quint32 address = quint32(number) * LoggerFrames::kPageSize;
    // In BlockModulo mode, firmware page addresses wrap every 256 blocks. Firmware block 300
    // reports the address of block 44.
    if (number >= LoggerFrames::kFirmwarePage && m_readBack == ReadBack::BlockModulo)
        address = quint32((number - LoggerFrames::kFirmwarePage) % 256) * LoggerFrames::kPageSize;
    QByteArray parameters;
    // The address goes out as 3 little-endian bytes, ahead of the page data and a closing 0.
    parameters.append(char(address & 0xFF)).append(char((address >> 8) & 0xFF)).append(char((address >> 16) & 0xFF));
    parameters += page(number);
    parameters.append('\0');
    return frameOf(LoggerFrames::ReadPage, parameters);
}

QByteArray SimLoggerMemory::stateReply() const
{
    QByteArray parameters(2, '\0');
    const int count = int(m_events.size());
    parameters.append(char(count & 0xFF)).append(char(count >> 8));
    const std::optional<QDateTime> set = timeOf(m_clock);
    // The reported clock is the set clock plus the time elapsed since it was set. An invalid set
    // clock is echoed back unchanged.
    parameters += set ? clockOf(set->addMSecs(m_clockSet.elapsed())) : m_clock;
    parameters.append('\0');
    return frameOf(LoggerFrames::State, parameters);
}

void SimLoggerMemory::writePage(int number, const QByteArray &data)
{
    if (number == LoggerFrames::kConfigPage) {
        // The raw bytes are kept even when they do not parse as a ConfigRecord, in which case the
        // previous config stays.
        m_configWritten = data;
        if (const auto config = ConfigRecord::fromBytes(data))
            m_config = *config;
    } else if (number == LoggerFrames::kMacPage) {
        if (data.size() >= 6)
            m_mac = data.left(6);
    } else if (number >= LoggerFrames::kFirmwarePage && number < LoggerFrames::kFirmwarePage + kFirmwarePages) {
        // Only the first page of data is stored, so a longer write never overruns into the next
        // block.
        const QByteArray block = data.left(LoggerFrames::kPageSize);
        m_firmware.replace(qsizetype(number - LoggerFrames::kFirmwarePage) * LoggerFrames::kPageSize, block.size(), block);
        ++m_firmwareWrites;
    }
}

QByteArray SimLoggerMemory::unsolicitedState() const
{
    QMutexLocker lock(&m_mutex);
    return stateReply();
}

QByteArray SimLoggerMemory::discoveryAnswer() const
{
    QMutexLocker lock(&m_mutex);
    QByteArray out = m_mac;
    const QByteArray config = m_config.toBytes();
    out += config.left(12); // IP, mask, gateway
    out.append('\0');
    return out;
}

void SimLoggerMemory::setReadBack(ReadBack mode)
{
    QMutexLocker lock(&m_mutex);
    m_readBack = mode;
}

void SimLoggerMemory::corruptReadBack(int block)
{
    QMutexLocker lock(&m_mutex);
    m_corruptBlock = block;
}

void SimLoggerMemory::setEvents(const QList<QByteArray> &records)
{
    QMutexLocker lock(&m_mutex);
    // Records beyond kEventCapacity are dropped.
    m_events = records.mid(0, kEventCapacity);
}

void SimLoggerMemory::fillEvents(int count, const QDateTime &first)
{
    QList<QByteArray> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The top nibble cycles through 1 to 15, and the low 28 bits step by 7. For i = 0 this
        // gives 0x10A1B2C3.
        const quint32 event = (quint32(1 + i % 15) << 28) | (0x0A1B2C3u + quint32(i) * 7u) % 0x10000000u;
        records.append(eventRecord(first.addSecs(qint64(i) * 61), event, 0x1000u + quint32(i), i % 5 == 4 ? 1 : 0));
    }
    setEvents(records);
}

// Builds a 16-byte record matching the event page slots: 6 clock bytes, a 0, the event word
// big-endian, the extra word big-endian, and the battery byte.
QByteArray SimLoggerMemory::eventRecord(const QDateTime &when, quint32 event, quint32 extra, quint8 battery)
{
    QByteArray out = clockOf(when);
    out.append('\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((event >> shift) & 0xFF));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((extra >> shift) & 0xFF));
    out.append(char(battery));
    return out;
}

// Each getter takes the lock and returns a copy of the field.
ConfigRecord SimLoggerMemory::config() const { QMutexLocker lock(&m_mutex); return m_config; }
QByteArray SimLoggerMemory::configWritten() const { QMutexLocker lock(&m_mutex); return m_configWritten; }
QByteArray SimLoggerMemory::mac() const { QMutexLocker lock(&m_mutex); return m_mac; }
int SimLoggerMemory::eventCount() const { QMutexLocker lock(&m_mutex); return int(m_events.size()); }
QByteArray SimLoggerMemory::clockBytes() const { QMutexLocker lock(&m_mutex); return m_clock; }
int SimLoggerMemory::firmwareWrites() const { QMutexLocker lock(&m_mutex); return m_firmwareWrites; }
bool SimLoggerMemory::firmwareEnded() const { QMutexLocker lock(&m_mutex); return m_firmwareEnded; }
int SimLoggerMemory::applyCount() const { QMutexLocker lock(&m_mutex); return m_applies; }
int SimLoggerMemory::eraseCount() const { QMutexLocker lock(&m_mutex); return m_erases; }
bool SimLoggerMemory::rxEnabled() const { QMutexLocker lock(&m_mutex); return m_rxEnabled; }
QList<QByteArray> SimLoggerMemory::frames() const { QMutexLocker lock(&m_mutex); return m_frames; }

QByteArray SimLoggerMemory::firmware(int blocks) const
{
    QMutexLocker lock(&m_mutex);
    // Returns the first blocks pages of the firmware area, or all of it when that asks for more.
    return m_firmware.left(qsizetype(blocks) * LoggerFrames::kPageSize);
}

// Filters the frame log by each frame's command.
QList<QByteArray> SimLoggerMemory::frames(int command) const
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> out;
    for (const QByteArray &f : m_frames) {
        if (LoggerFrames::frameCommand(f) == command)
            out.append(f);
    }
    return out;
}

void SimLoggerMemory::clearFrames()
{
    QMutexLocker lock(&m_mutex);
    m_frames.clear();
}
