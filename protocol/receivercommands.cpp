/*
 * Builds the text of each command record as a colon followed by fixed-width hexadecimal fields
 * made with CommandRecord::hex; the checksum is not added here. Read records carry a start and an
 * inclusive end address. Write records carry a byte count taken from the data. The three relay
 * records share one layout through relay(), and textToHex turns text into a fixed 16-byte digit
 * string for the password write.
 */
#include "protocol/receivercommands.h"

#include "link/commandrecord.h"
#include "model/cp1250.h"

namespace ReceiverCommands {

using CommandRecord::hex;

QString readBlock(QChar type, int address, int count)
{
    // The end field is inclusive, address + count - 1, so a 16-byte read at 0x0F00 ends at 0x0F0F.
    return QStringLiteral(":0500000") + type + hex(address, 4) + hex(address + count - 1, 4) + QStringLiteral("00");
}

QString readIdentification()
{
    return readBlock(QLatin1Char('1'), kIdentificationAddr, kBlockBytes);
}

QString readEventBlock(int eventAddr)
{
    return readBlock(QLatin1Char('7'), eventAddr, kBlockBytes);
}

QString dumpRead(int start, int end)
{
    return QStringLiteral(":05000009") + hex(start, 4) + hex(end, 4) + QStringLiteral("00");
}

QString writePassword(int passwordAddr, const QString &password)
{
    return QStringLiteral(":10") + hex(passwordAddr, 4) + QStringLiteral("0A") + textToHex(password);
}

QString eraseBlock(int address)
{
    return QStringLiteral(":0300000401") + hex(address, 4);
}

QString writeData(int address, const QString &hexDigits)
{
    // The length field counts bytes, which is half the digits: 64 digits give a length of 32.
    return QLatin1Char(':') + hex(int(hexDigits.size() / 2), 2) + hex(address, 4) + QStringLiteral("00") + hexDigits;
}

namespace {

QString relay(int mask, const QString &action, const QString &time)
{
    return QStringLiteral(":0600000B") + hex(mask & 0xFF, 2) + action + time + QStringLiteral("1000");
}

} // namespace

QString relayOn(int mask)
{
    return relay(mask, QStringLiteral("01"), QStringLiteral("0000"));
}

QString relayOff(int mask)
{
    return relay(mask, QStringLiteral("02"), QStringLiteral("0000"));
}

QString relayPulse(int mask, int time)
{
    return relay(mask, QStringLiteral("03"), hex(time & 0xFFFF, 4));
}

QString textToHex(const QString &text)
{
    const QByteArray bytes = Cp1250::encode(text).left(kTextBytes);
    QString digits;
    for (char c : bytes)
        digits += hex(quint8(c), 2);
    // Pads with '0' digits to 32, so the text always fills 16 bytes. A 3-character text gives 6
    // digits followed by 26 zeros.
    return digits.leftJustified(2 * kTextBytes, QLatin1Char('0'));
}

} // namespace ReceiverCommands
