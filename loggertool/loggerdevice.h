#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// A logger device as its discovery answer describes it. Addresses are u32 with
// the first number of the dotted form in the most significant byte.
struct LoggerDevice {
    QString mac; // six two-digit uppercase hexadecimal numbers joined by ":"
    quint32 ip = 0;
    quint32 mask = 0;
    quint32 gateway = 0;

    static constexpr int kRequestSize = 18;
    static constexpr int kAnswerSize = 19;

    // The discovery request: 18 zero bytes.
    static QByteArray request();
    // nullopt for a datagram too short to be an answer, and for an all-zero MAC
    // (the request itself, heard back from the broadcast).
    static std::optional<LoggerDevice> fromAnswer(QByteArrayView datagram);

    // Six bytes as "0A:1B:2C:3D:4E:5F".
    static QString macText(QByteArrayView bytes);
    // Six two-digit numbers at character positions 1, 4, 7, 10, 13 and 16, either
    // case; a digit that is missing or no hexadecimal digit counts as "F".
    static QByteArray parseMac(const QString &text);

    friend bool operator==(const LoggerDevice &, const LoggerDevice &) = default;
};
