#include "shell/connectionsetup.h"

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 32;
constexpr int kPortNotChosen = 135;
constexpr int kSpeedNotChosen = 136;
constexpr int kBadAddress = 101;
constexpr int kBadIpPort = 102;
constexpr int kPortPrefixLength = 4; // "COM "

// A decimal number without sign or blanks; -1 otherwise.
int decimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

namespace ConnectionSetup {

QString portItem(int number)
{
    return QStringLiteral("COM ") + QString::number(number);
}

QStringList portItems(const std::function<bool(int)> &listed)
{
    QStringList items;
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        if (listed(n))
            items << portItem(n);
    }
    return items;
}

QStringList speedItems()
{
    return {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"), QStringLiteral("19200"),
            QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("57600")};
}

int portNumberOf(const QString &item)
{
    return decimal(item.mid(kPortPrefixLength));
}

CheckResult check(const Entered &entered, const LinkSettings &before)
{
    CheckResult result;
    result.link = before;
    if (entered.connectionType == LinkSettings::Tcp) {
        if (entered.ipAddress.count(QLatin1Char('.')) != 3)
            return {before, kBadAddress, Field::Address};
        if (entered.ipPort.size() < 2)
            return {before, kBadIpPort, Field::IpPort};
    } else {
        const int port = portNumberOf(entered.portText);
        if (port < 0)
            return {before, kPortNotChosen, Field::Port};
        const int speed = decimal(entered.speedText);
        if (speed < 0)
            return {before, kSpeedNotChosen, Field::Speed};
        result.link.portNumber = port;
        result.link.baudRate = speed;
    }
    result.link.ipAddress = entered.ipAddress;
    result.link.ipPort = entered.ipPort;
    result.link.connectionType = entered.connectionType == LinkSettings::Tcp ? LinkSettings::Tcp : LinkSettings::Serial;
    result.link.dumpRead = false;
    return result;
}

} // namespace ConnectionSetup
