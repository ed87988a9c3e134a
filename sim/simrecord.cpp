/*
 * Encodes and decodes the hexadecimal record text: parse() checks the digits, checksum and
 * declared length before splitting the fields, and checksum() computes the two digits a host
 * appends.
 */
#include "sim/simrecord.h"

int SimRecord::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<SimRecord> SimRecord::parse(const QByteArray &text)
{
    // The shortest valid text is 11 characters, and the text after ':' must have an even number of
    // digits.
    if (text.size() < textLength(0) || text.at(0) != ':' || (text.size() - 1) % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve((text.size() - 1) / 2);
    int sum = 0;
    for (qsizetype i = 1; i + 1 < text.size(); i += 2) {
        const int hi = hexValue(text.at(i));
        const int lo = hexValue(text.at(i + 1));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        const int value = hi * 16 + lo;
        sum += value;
        bytes.append(char(value));
    }
    const int length = quint8(bytes.at(0));
    // All bytes, checksum included, must sum to 0 modulo 256, and the count must be length + 5
    // (length, two address bytes, type, checksum); ":01000000AB54" passes because 1 + 0xAB + 0x54
    // = 0x100.
    if ((sum & 0xFF) != 0 || bytes.size() != length + 5)
        return std::nullopt;
    SimRecord record;
    record.length = length;
    record.address = quint8(bytes.at(1)) * 256 + quint8(bytes.at(2));
    record.type = quint8(bytes.at(3));
    record.data = bytes.mid(4, length);
    return record;
}

QByteArray SimRecord::checksum(const QByteArray &recordText)
{
    int sum = 0;
    for (qsizetype i = 1; i < recordText.size(); ++i) {
        const int v = hexValue(recordText.at(i));
        if (v < 0)
            continue;
        // Digits at odd positions after ':' are high nibbles; a skipped non-digit still shifts the
        // positions of the digits after it.
        sum += (i % 2 == 1) ? v * 16 : v;
    }
    // The two's complement of the low byte makes the total, checksum included, come to zero modulo
    // 256.
    const int cs = (256 - (sum & 0xFF)) & 0xFF;
    return hex(QByteArray(1, char(cs)));
}

QByteArray SimRecord::withChecksum(const QByteArray &recordText)
{
    return recordText + checksum(recordText);
}

QByteArray SimRecord::hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

QByteArray SimRecord::hex4(int value)
{
    QByteArray b(2, '\0');
    b[0] = char((value >> 8) & 0xFF);
    b[1] = char(value & 0xFF);
    return hex(b);
}
