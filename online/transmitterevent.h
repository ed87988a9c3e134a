#pragma once

#include <QString>
#include <QtGlobal>

// One event read from the receiver's last-event block.
struct TransmitterEvent {
    QString serial = QStringLiteral("0000000"); // 7 hexadecimal digits, family letter first
    QString button = QStringLiteral("0");       // the raw button digit
    bool lowBattery = false;
    int memoryPosition = 0xFFFF;  // 0-based record index; FFFF = not stored in the receiver
    int temperatureRaw = 0;
    quint8 relays = 0;    // bit 0 = relay output 1
    bool empty = true;    // no event stored

    // Characters 3 to 7 of the serial: what a user record's Code must equal.
    QString recordKey() const { return serial.mid(2, 5); }
    QChar family() const { return serial.isEmpty() ? QChar() : serial.at(0); }
};
