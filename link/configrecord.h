#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The logger device's network configuration (page 0). Addresses are u32 whose
// most significant byte is the first number of the dotted form; on the wire
// they are little-endian, so 10.1.2.3 travels as 03 02 01 0A.
struct ConfigRecord {
    quint32 ip = 0;
    quint32 mask = 0;
    quint32 gateway = 0;
    quint32 ntp = 0;
    quint16 txFilter = 0; // non-zero: store only transmitters learned in the receiver

    static constexpr int kWrittenSize = 23;
    static constexpr int kReadSize = 18;

    // 18 configuration bytes followed by 5 zero bytes.
    QByteArray toBytes() const;
    // Reads the first 18 bytes; nullopt when fewer are given.
    static std::optional<ConfigRecord> fromBytes(QByteArrayView bytes);

    // Dotted text, most significant byte first.
    static QString addressText(quint32 address);
    // Blanks removed, split at the dots, each part decimal; a missing or bad
    // part counts as 0.
    static quint32 parseAddress(const QString &text);

    friend bool operator==(const ConfigRecord &, const ConfigRecord &) = default;
};
