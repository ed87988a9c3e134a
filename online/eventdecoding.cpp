/*
 * Decodes the receiver's last-event reply into a TransmitterEvent by fixed digit positions and
 * builds the texts shown for it: input-module states, temperature, memory position and the
 * low-battery flag. Button codes are compared as bit masks. fillUserFields copies user texts from
 * every record whose Code matches the serial's key.
 */
#include "online/eventdecoding.h"

#include <QLocale>

#include <cctype>

namespace {

int hexField(const QString &text, int from, int length)
{
    bool ok = false;
    // A field that is not hexadecimal reads as 0.
    const int value = text.mid(from, length).toInt(&ok, 16);
    return ok ? value : 0;
}

// The input state an input module reports in place of a button.
QString inputStateText(const QString &digit)
{
    if (digit == QLatin1String("3"))
        return QStringLiteral("A=0,B=0");
    if (digit == QLatin1String("6"))
        return QStringLiteral("A=1,B=0");
    if (digit == QLatin1String("9"))
        return QStringLiteral("A=0,B=1");
    if (digit == QLatin1String("C"))
        return QStringLiteral("A=1,B=1");
    if (digit == QLatin1String("F"))
        return QStringLiteral("Ini");
    // Any other digit is shown as it stands.
    return digit;
}

bool parseButton(const QString &text, int &value)
{
    // An empty code counts as 0, which shares a button with no code.
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = text.toInt(&ok, 16);
    // toInt accepts a sign and a "0x" prefix; a button code is digits only.
    for (QChar c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return false;
    }
    return ok;
}

} // namespace

TransmitterEvent decodeEvent(const QString &reply)
{
    // The reply is padded with "0" to 32 characters but not cut. Positions: button at 0, serial at
    // 1..7, temperature at 12..15, battery at 16..17, memory at 18..21, relays at 22..23.
    const QString r = reply.leftJustified(32, QLatin1Char('0'), false);
    TransmitterEvent e;
    e.serial = r.mid(1, 7);
    e.button = r.mid(0, 1);
    e.empty = e.serial == QLatin1String("0000000");
    // Only "01" counts as a low battery.
    e.lowBattery = r.mid(16, 2) == QLatin1String("01");
    e.memoryPosition = hexField(r, 18, 4);
    e.temperatureRaw = hexField(r, 12, 4);
    e.relays = quint8(hexField(r, 22, 2));
    return e;
}

QString buttonStateText(const QString &serial, const QString &button)
{
    if (serial.startsWith(QLatin1Char('A')))
        return inputStateText(button);
    return button;
}

QString temperatureText(int raw)
{
    // Example: raw 16000 gives 0.0, and raw 16235 gives (16235 - 16000) / 235 = 1.0.
    const double celsius = (raw - 16000) / 235.0;
    return QLocale().toString(celsius, 'f', 1) + QStringLiteral(" ") + QChar(0x00B0) + QStringLiteral("C");
}

QString memoryPositionText(int pos)
{
    // Position 0 is shown as 1.
    return pos == 0xFFFF ? QStringLiteral("-") : QString::number(pos + 1);
}

bool lowBatteryShown(const TransmitterEvent &event)
{
    const QChar f = event.family();
    return event.lowBattery && f != QLatin1Char('A') && f != QLatin1Char('B');
}

bool haveCommonButton(const QString &a, const QString &b)
{
    int va = 0;
    int vb = 0;
    if (!parseButton(a, va) || !parseButton(b, vb))
        return false;
    // Only the low four bits are compared. "3" & "6" is 0x2, so they share a button, while "10" &
    // "30" is 0x10, which masks to 0, so they do not.
    return (va & vb & 0xF) != 0;
}

void fillUserFields(UserFields &entry, const QString &serial, const QString &button, const RecordList &records,
                    const ButtonRule &rule, FillMode mode)
{
    if (mode == FillMode::Replace)
        entry = UserFields{};
    // The key is the five characters from index 2 of the serial.
    const QString key = serial.mid(2, 5);
    // The loop starts at 1 because entry 0 holds no transmitter.
    for (qsizetype k = 1; k < records.size(); ++k) {
        const UserRecord &r = records.at(k);
        if (r.empty || r.code != key || (rule && !rule(button, r.button)))
            continue;
        // The user id comes from the first matching record while it is still 0. Each text fills
        // separately, so different records can supply different fields.
        if (entry.userId == 0)
            entry.userId = r.userId;
        QString *texts[] = {&entry.user1, &entry.user2, &entry.user3, &entry.user4};
        const QString *from[] = {&r.user1, &r.user2, &r.user3, &r.user4};
        for (int i = 0; i < 4; ++i) {
            if (texts[i]->isEmpty())
                *texts[i] = *from[i];
        }
    }
}
