#pragma once

#include <QChar>
#include <QString>

// Every command record sent to a receiver, before its checksum.
namespace ReceiverCommands {

constexpr int kIdentificationAddr = 0x0F00;
constexpr int kBlockBytes = 16;
constexpr int kWriteBytes = 32;
constexpr int kTextBytes = 16;

// Read `count` bytes from `address` with read type 1, 7 or 9.
QString readBlock(QChar type, int address, int count);
// The identification block (16 bytes at 0F00, type 01).
QString readIdentification();
// The event block (16 bytes, type 07).
QString readEventBlock(int eventAddr);
// The whole range as a stream of 39-character lines (type 09).
QString dumpRead(int start, int end);
// 16 bytes of password text (type 0A).
QString writePassword(int passwordAddr, const QString &password);
// Erase the block that starts at address (type 04).
QString eraseBlock(int address);
// Write the bytes that `hexDigits` spells (at most 32) at address (type 00).
QString writeData(int address, const QString &hexDigits);
// Relay records (type 0B); the mask has bit 0 for relay 1.
QString relayOn(int mask);
QString relayOff(int mask);
// Pulse for `time` units of 100 ms.
QString relayPulse(int mask, int time);

// Text in receiver memory: each character's code page 1250 code as two digits,
// filled with "0" to 16 bytes; characters beyond 16 are dropped.
QString textToHex(const QString &text);

} // namespace ReceiverCommands
