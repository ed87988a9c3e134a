#pragma once

#include <QString>

// The link keys shared by section Setup and every connection profile.
struct LinkSettings {
    enum Type { Serial = 0, Tcp = 1 };

    int ConnectionType = Serial;
    QString IPAddress = QStringLiteral("192.168.1.1");
    QString IPPort = QStringLiteral("10001");
    int ComNumber = 1;
    int ComSpeed = 9600;
    bool DumpRead = false;

    bool operator==(const LinkSettings &) const = default;
};

// The connection text shown for a link: "COM 3:9600" or "IP 10.1.2.3:10001".
QString connectionText(int connectionType, int comNumber, int comSpeed, const QString &ipAddress,
                       const QString &ipPort);
QString connectionText(const LinkSettings &link);
