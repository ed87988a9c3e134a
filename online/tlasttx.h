#pragma once

#include <QString>
#include <QtGlobal>

// One event read from the receiver's last-event block.
struct TLastTx {
    QString Serial = QStringLiteral("0000000"); // 7 hexadecimal digits, family letter first
    QString Button = QStringLiteral("0");       // the raw button digit
    bool LowBatt = false;
    int MemPos = 0xFFFF;  // 0-based record index; FFFF = not stored in the receiver
    int TempRaw = 0;
    quint8 Relays = 0;    // bit 0 = relay output 1
    bool Empty = true;    // no event stored

    // Characters 3 to 7 of the serial: what a user record's Code must equal.
    QString recordKey() const { return Serial.mid(2, 5); }
    QChar family() const { return Serial.isEmpty() ? QChar() : Serial.at(0); }
};
