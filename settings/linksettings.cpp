/*
 * Builds the text that names a link: a TCP link shows its address and port, and any other
 * connection type shows its serial port number and speed.
 */
#include "settings/linksettings.h"

QString connectionText(int connectionType, int comNumber, int comSpeed, const QString &ipAddress,
                       const QString &ipPort)
{
    if (connectionType == LinkSettings::Tcp)
        return QStringLiteral("IP ") + ipAddress + QLatin1Char(':') + ipPort;
    return QStringLiteral("COM ") + QString::number(comNumber) + QLatin1Char(':') + QString::number(comSpeed);
}

QString connectionText(const LinkSettings &link)
{
    return connectionText(link.connectionType, link.portNumber, link.baudRate, link.ipAddress, link.ipPort);
}
