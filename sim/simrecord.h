#pragma once

#include <QByteArray>

#include <optional>

// One command record as a receiver reads it: ":" LL AAAA TT data CC, all in
// upper-case hexadecimal digits.
struct SimRecord {
    int length = 0;  // data bytes
    int address = 0; // the 16-bit address field
    int type = 0;
    QByteArray data;

    // Value of an upper-case hexadecimal digit, -1 for any other character.
    static int hexValue(char c);
    // Characters a record with this many data bytes has, checksum included.
    static int textLength(int dataBytes) { return 1 + 2 * (dataBytes + 5); }
    // Decodes a complete record text; nullopt when a digit is bad or the checksum is wrong.
    static std::optional<SimRecord> parse(const QByteArray &text);
    // The two checksum digits the host appends to a record text (two's complement of the byte sum).
    static QByteArray checksum(const QByteArray &recordText);
    // Record text with its checksum, as the host sends it (without CR LF).
    static QByteArray withChecksum(const QByteArray &recordText);
    static QByteArray hex(const QByteArray &bytes);
    static QByteArray hex4(int value);
};
