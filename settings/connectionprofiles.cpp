/*
 * Maps connection profiles and link settings to keys of numbered INI sections. read builds place 0
 * from the current link. It then reads Connection1, Connection2 and onward until a section's Name
 * reads as "Free", which a missing section or key does by default. write mirrors this: it writes
 * places 1 onward and erases leftover numbered sections.
 */
#include "settings/connectionprofiles.h"

#include "settings/iniprofile.h"

#include <QStringList>

#include <limits>

namespace {

// Default of every Name read, so a missing section looks the same as one explicitly named Free and
// ends the list.
const QString kFree = QStringLiteral("Free");
const QString kDefaultProfile = QStringLiteral("Default");

QString connectionSection(int n)
{
    return QStringLiteral("Connection") + QString::number(n);
}

ConnectionProfile readProfile(const IniProfile &ini, const QString &section)
{
    ConnectionProfile profile;
    // A missing Name reads as "Free"; read never calls this for such a section.
    profile.name = ini.readString(section, QStringLiteral("Name"), kFree);
    profile.title = ini.readString(section, QStringLiteral("Title"), QString());
    profile.link = ConnectionProfiles::readLink(ini, section);
    profile.goDownload = ini.readBool(section, QStringLiteral("GoDownload"), false);
    profile.goOnline = ini.readBool(section, QStringLiteral("GoOnline"), false);
    profile.goMonitor = ini.readBool(section, QStringLiteral("GoMonitor"), false);
    profile.dataFile = ini.readString(section, QStringLiteral("Data"), QString());
    profile.monitorFile = ini.readString(section, QStringLiteral("Monitor"), QString());
    return profile;
}

void writeProfile(IniProfile &ini, const QString &section, const ConnectionProfile &profile)
{
    ini.writeString(section, QStringLiteral("Name"), profile.name);
    ini.writeString(section, QStringLiteral("Title"), profile.title);
    ConnectionProfiles::writeLink(ini, section, profile.link);
    ini.writeBool(section, QStringLiteral("GoDownload"), profile.goDownload);
    ini.writeBool(section, QStringLiteral("GoOnline"), profile.goOnline);
    ini.writeBool(section, QStringLiteral("GoMonitor"), profile.goMonitor);
    ini.writeString(section, QStringLiteral("Data"), profile.dataFile);
    ini.writeString(section, QStringLiteral("Monitor"), profile.monitorFile);
}

} // namespace

namespace ConnectionProfiles {

QString endOfListName()
{
    return kFree;
}

LinkSettings readLink(const IniProfile &ini, const QString &section)
{
    const LinkSettings defaults;
    LinkSettings link;
    // Each key falls back to the value of a default LinkSettings when missing or, for numbers, not
    // decimal.
    link.connectionType = ini.readInteger(section, QStringLiteral("ConnectionType"), defaults.connectionType);
    // Any other number would leave the link and its connection text disagreeing about the kind.
    if (link.connectionType != LinkSettings::Serial && link.connectionType != LinkSettings::Tcp)
        link.connectionType = defaults.connectionType;
    link.ipAddress = ini.readString(section, QStringLiteral("IPAddress"), defaults.ipAddress);
    link.ipPort = ini.readString(section, QStringLiteral("IPPort"), defaults.ipPort);
    link.portNumber = ini.readInteger(section, QStringLiteral("ComNumber"), defaults.portNumber);
    link.baudRate = ini.readInteger(section, QStringLiteral("ComSpeed"), defaults.baudRate);
    link.dumpRead = ini.readBool(section, QStringLiteral("DumpRead"), defaults.dumpRead);
    return link;
}

void writeLink(IniProfile &ini, const QString &section, const LinkSettings &link)
{
    ini.writeInteger(section, QStringLiteral("ConnectionType"), link.connectionType);
    ini.writeString(section, QStringLiteral("IPAddress"), link.ipAddress);
    ini.writeString(section, QStringLiteral("IPPort"), link.ipPort);
    ini.writeInteger(section, QStringLiteral("ComNumber"), link.portNumber);
    ini.writeInteger(section, QStringLiteral("ComSpeed"), link.baudRate);
    ini.writeBool(section, QStringLiteral("DumpRead"), link.dumpRead);
}

QList<ConnectionProfile> read(const IniProfile &ini, const LinkSettings &current)
{
    ConnectionProfile first;
    first.name = kDefaultProfile;
    first.link = current;
    // The title is rebuilt from the link rather than read, so it matches the current connection.
    first.title = connectionText(current);
    QList<ConnectionProfile> profiles = {first};
    // Stops at the first section that is missing or named Free; the bound only keeps n from
    // overflowing.
    for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
        const QString section = connectionSection(n);
        if (ini.readString(section, QStringLiteral("Name"), kFree) == kFree)
            break;
        profiles.append(readProfile(ini, section));
    }
    return profiles;
}

void write(IniProfile &ini, const QList<ConnectionProfile> &profiles)
{
    int n = 1;
    // Place 0 is skipped: it mirrors the current link and is never stored.
    for (; n < profiles.size(); ++n)
        writeProfile(ini, connectionSection(n), profiles.at(n));
    // Sections of deleted profiles would come back at the next load.
    QStringList surplus;
    // Erasing goes on from the first unused number up to the first missing section. With places 0
    // to 2 and sections up to Connection4 in the file, Connection3 and Connection4 go. A
    // Connection6 after the gap stays, but read stops at the gap anyway.
    for (; ini.hasSection(connectionSection(n)); ++n)
        surplus.append(connectionSection(n));
    ini.eraseSections(surplus);
}

} // namespace ConnectionProfiles
