#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the About dialog shows besides the version: the receivers of the
// receiver definition file and the web and support addresses of the settings.
namespace AboutInfo {

struct Receiver {
    QString typeLine; // the first line of the block
    QString name;     // the second line, as listed
};

// One entry per block of the file, in file order; nullopt when it cannot be read.
std::optional<QList<Receiver>> readReceivers(const QString &rxDefPath);

struct Addresses {
    QString web;  // opened as it stands
    QString mail; // opened as "mailto:" + mail
};
// Keys Web and Mail of section About of the settings file; empty when not set.
Addresses readAddresses(const QString &settingsPath);

} // namespace AboutInfo
