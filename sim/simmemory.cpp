/*
 * Keeps a simulated receiver's 64 KiB memory as one byte array that starts as all 0xFF. The
 * identification block, type ID, password and event block are laid out from the preset. Raw read
 * and write refuse any range that leaves the memory. The record writes, erase and password write
 * also check the preset's ranges and report failure as false.
 */
#include "sim/simmemory.h"

#include "model/cp1250.h"

namespace {

constexpr int kTextBytes = 16;
constexpr int kEventRelays = 11;
constexpr int kEventMemoryPosition = 9;

} // namespace

SimMemory::SimMemory(const SimPreset &preset) : m_preset(preset), m_bytes(kSize, char(0xFF))
{
    QByteArray id;
    // Each word goes high byte first. With the default preset the block starts 10 00 13 FF 0F 30
    // 0F 10 0F 20, and six zero bytes make it 16 bytes long.
    for (int w : {preset.memoryStart, preset.memoryEnd(), preset.eventAddr, preset.typeIdAddress, preset.passwordAddr}) {
        id.append(char((w >> 8) & 0xFF));
        id.append(char(w & 0xFF));
    }
    id.append(QByteArray(6, '\0'));
    write(kIdBlock, id);
    writeText(preset.typeIdAddress, preset.typeId.left(8), char(0xFF));
    writeText(preset.passwordAddr, preset.password.left(kTextBytes), '\0');
    QByteArray event(kTextBytes, '\0');
    event[kEventMemoryPosition] = char(0xFF);
    event[kEventMemoryPosition + 1] = char(0xFF);
    setEventBlock(event);
}

QByteArray SimMemory::read(int address, int length) const
{
    if (address < 0 || length < 0 || address + length > kSize)
        return {};
    return m_bytes.mid(address, length);
}

void SimMemory::write(int address, const QByteArray &bytes)
{
    if (address < 0 || address + bytes.size() > kSize)
        return;
    m_bytes.replace(address, bytes.size(), bytes);
}

bool SimMemory::writeUser(int address, const QByteArray &bytes, bool flash)
{
    const int n = int(bytes.size());
    if (n < 1 || address < m_preset.memoryStart || address + n - 1 > m_preset.memoryEnd())
        return false;
    for (int i = 0; i < n; ++i)
        m_bytes[address + i] = flash ? char(m_bytes.at(address + i) & bytes.at(i)) : bytes.at(i);
    return true;
}

bool SimMemory::erase(int address)
{
    if (address < m_preset.memoryStart || address > m_preset.memoryEnd() || m_preset.eraseBlock <= 0)
        return false;
    const int n = qMin(m_preset.eraseBlock, kSize - address);
    m_bytes.replace(address, n, QByteArray(n, char(0xFF)));
    return true;
}

bool SimMemory::writePassword(int address, const QByteArray &bytes)
{
    if (bytes.size() != kTextBytes || address != m_preset.passwordAddr)
        return false;
    write(address, bytes);
    return true;
}

QString SimMemory::password() const
{
    QByteArray raw = read(m_preset.passwordAddr, kTextBytes);
    for (char &c : raw) {
        // Zero and 0xFF bytes read as spaces, and the spaces are then trimmed from the end.
        if (c == '\0' || c == char(0xFF))
            c = ' ';
    }
    QString text = Cp1250::decode(raw);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

void SimMemory::setPassword(const QString &password)
{
    writeText(m_preset.passwordAddr, password.left(kTextBytes), '\0');
}

QByteArray SimMemory::eventBlock() const
{
    return read(m_preset.eventAddr, kTextBytes);
}

void SimMemory::setEventBlock(const QByteArray &block)
{
    write(m_preset.eventAddr, block.left(kTextBytes));
}

void SimMemory::setRelays(quint8 relays)
{
    m_bytes[m_preset.eventAddr + kEventRelays] = char(relays);
}

quint8 SimMemory::relayMask() const
{
    // The mask has relayCount bits set from the bottom: 3 relays give 07, 8 or more give FF, and
    // zero or fewer give 00.
    return m_preset.relayCount >= 8 ? 0xFF : quint8((1u << qMax(0, m_preset.relayCount)) - 1);
}

void SimMemory::writeText(int address, const QString &text, char fill)
{
    QByteArray bytes = Cp1250::encode(text).left(kTextBytes);
    // Text longer than 16 encoded bytes is cut and shorter text is padded with fill, so the field
    // is always exactly 16 bytes.
    bytes.append(QByteArray(kTextBytes - bytes.size(), fill));
    write(address, bytes);
}
