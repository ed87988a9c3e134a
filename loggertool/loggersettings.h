#pragma once

#include <QString>

// What the logger tool takes from "Tavrel.ini" beside it: the device address
// and the last data file of Tavrel when Tavrel's link goes to a logger device
// (port 5000), and its own section [VLXLog] with the network and language
// choices. The tool never writes the file.
struct LoggerSettings {
    QString ipAddress;   // empty unless Tavrel's IPPort is 5000
    QString lastFile;
    QString broadcast = QStringLiteral("255.255.255.255");
    quint16 discoveryPort = 10002;
    quint16 devicePort = 5000;
    // "CZ" keeps the Czech texts, "EN" chooses English; empty follows the system locale.
    QString language;

    static LoggerSettings load(const QString &iniPath);
};
