#pragma once

#include <QString>

// The link keys shared by section Setup and every connection profile.
struct LinkSettings {
    enum Type { Serial = 0, Tcp = 1 };

    int connectionType = Serial;
    QString ipAddress = QStringLiteral("192.168.1.1");
    QString ipPort = QStringLiteral("10001");
    int portNumber = 1;
    int baudRate = 9600;
    bool dumpRead = false;

    bool operator==(const LinkSettings &) const = default;
};

// The connection text shown for a link: "COM 3:9600" or "IP 10.1.2.3:10001".
QString connectionText(int connectionType, int comNumber, int comSpeed, const QString &ipAddress,
                       const QString &ipPort);
QString connectionText(const LinkSettings &link);
