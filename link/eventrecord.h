#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// One transmitter event as the logger device stores it (16 bytes).
struct EventRecord {
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    int day = 0;
    int month = 0;
    int year = 2000; // full year; the record holds year - 2000
    std::array<quint8, 4> event{};  // bytes 7-10
    std::array<quint8, 4> extra{};  // bytes 11-14
    quint8 battery = 0;             // non-zero: low battery

    static constexpr int kSize = 16;

    // nullopt when fewer than 16 bytes are given.
    static std::optional<EventRecord> fromBytes(QByteArrayView bytes);

    // Bytes 7-10 as 8 uppercase hexadecimal digits: button digit, then code.
    QString eventHex() const;
    QChar buttonDigit() const { return eventHex().at(0); }
    // The 7-digit transmitter code.
    QString code() const { return eventHex().mid(1); }
    bool lowBattery() const { return battery != 0; }
};
