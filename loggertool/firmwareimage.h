#pragma once

#include <QBitArray>
#include <QByteArray>

// The firmware image of the logger device as read from a HEX file: bytes not
// given by the file stay FF; it is sent in 256-byte blocks 0 to lastBlock().
class FirmwareImage final
{
public:
    // Only addresses below this belong to the device's firmware area.
    static constexpr int kSize = 0x1C000;
    static constexpr int kBlockSize = 256;

    FirmwareImage();

    // False when the address lies outside the image or was written before.
    bool setByte(int address, quint8 value);
    bool isWritten(int address) const { return m_written.testBit(address); }
    bool isEmpty() const { return m_highest < 0; }

    // The highest address written; -1 while nothing is.
    int highestAddress() const { return m_highest; }
    // Blocks 0 to lastBlock() are sent: ceiling(highest address / 256). A block
    // that would start at the end of the image reads as FF.
    int lastBlock() const;
    QByteArray block(int k) const;
    const QByteArray &bytes() const { return m_bytes; }

    // The device checks the first eight little-endian words of the vector table:
    // word 5 becomes the two's complement of the sum of the other seven, so that
    // all eight add up to zero.
    void applyVectorChecksum();

private:
    QByteArray m_bytes;
    QBitArray m_written;
    int m_highest = -1;
};
