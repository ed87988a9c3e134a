#pragma once

#include <QChar>
#include <QString>

// Text of the receiver's command records: ":" + length + address + type + data,
// followed on the wire by a two-digit checksum.
namespace CommandRecord {

// Two's complement of the sum of the record's bytes, as two uppercase digits.
// Only "0"-"9" and "A"-"F" count; any other character adds nothing.
QString checksum(const QString &record);

// The second digit of the record-type byte (the ninth character); a null QChar
// for a record too short to carry one.
QChar typeChar(const QString &record);

// Read records are followed by a data line. "B" (relay switch) counts as a
// read type only for the wake-up sender.
bool isReadType(QChar type, bool wakeUpMode);

// Uppercase hexadecimal with at least `digits` digits.
QString hex(int value, int digits);

} // namespace CommandRecord
