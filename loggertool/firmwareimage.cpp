/*
 * Holds a firmware image filled with FF and records which addresses were set, so none is set
 * twice. It cuts the image into 256-byte blocks and patches the vector-table checksum.
 */
#include "loggertool/firmwareimage.h"

namespace {

quint32 wordAt(const QByteArray &bytes, int index)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(bytes.at(index * 4 + i))) << (8 * i);
    return v;
}

} // namespace

FirmwareImage::FirmwareImage()
    : m_bytes(kSize, char(0xFF))
    , m_written(kSize)
{
}

bool FirmwareImage::setByte(int address, quint8 value)
{
    if (address < 0 || address >= kSize || m_written.testBit(address))
        return false;
    m_bytes[address] = char(value);
    m_written.setBit(address);
    m_highest = qMax(m_highest, address);
    return true;
}

int FirmwareImage::lastBlock() const
{
    if (m_highest <= 0)
        return 0;
    // Rounds up: a highest address of 0x100 gives block 1, 0x101 gives block 2, and 0 gives block
    // 0.
    return (m_highest + kBlockSize - 1) / kBlockSize;
}

QByteArray FirmwareImage::block(int k) const
{
    const qsizetype from = qsizetype(k) * kBlockSize;
    QByteArray out = m_bytes.mid(from, kBlockSize);
    out.append(kBlockSize - out.size(), char(0xFF));
    return out;
}

void FirmwareImage::applyVectorChecksum()
{
    quint32 sum = 0;
    for (int w = 0; w < 8; ++w) {
        if (w != 5)
            sum += wordAt(m_bytes, w);
    }
    // Unsigned wrap-around makes this the two's complement, so the eight words sum to 0 modulo
    // 2^32. It is stored little-endian in bytes 20-23.
    const quint32 check = 0u - sum;
    for (int i = 0; i < 4; ++i)
        m_bytes[20 + i] = char((check >> (8 * i)) & 0xFF);
}
