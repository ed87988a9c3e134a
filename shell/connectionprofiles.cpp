#include "shell/connectionprofiles.h"

#include "shell/iniprofile.h"

#include <QStringList>

#include <limits>

namespace {

const QString kFree = QStringLiteral("Free");
const QString kDefaultProfile = QStringLiteral("Default");

QString connectionSection(int n)
{
    return QStringLiteral("Connection") + QString::number(n);
}

TConnection readProfile(const IniProfile &ini, const QString &section)
{
    TConnection profile;
    profile.Name = ini.readString(section, QStringLiteral("Name"), kFree);
    profile.Title = ini.readString(section, QStringLiteral("Title"), QString());
    profile.Link = ConnectionProfiles::readLink(ini, section);
    profile.GoDownload = ini.readBool(section, QStringLiteral("GoDownload"), false);
    profile.GoOnline = ini.readBool(section, QStringLiteral("GoOnline"), false);
    profile.GoMonitor = ini.readBool(section, QStringLiteral("GoMonitor"), false);
    profile.DataFile = ini.readString(section, QStringLiteral("Data"), QString());
    profile.MonitorFile = ini.readString(section, QStringLiteral("Monitor"), QString());
    return profile;
}

void writeProfile(IniProfile &ini, const QString &section, const TConnection &profile)
{
    ini.writeString(section, QStringLiteral("Name"), profile.Name);
    ini.writeString(section, QStringLiteral("Title"), profile.Title);
    ConnectionProfiles::writeLink(ini, section, profile.Link);
    ini.writeBool(section, QStringLiteral("GoDownload"), profile.GoDownload);
    ini.writeBool(section, QStringLiteral("GoOnline"), profile.GoOnline);
    ini.writeBool(section, QStringLiteral("GoMonitor"), profile.GoMonitor);
    ini.writeString(section, QStringLiteral("Data"), profile.DataFile);
    ini.writeString(section, QStringLiteral("Monitor"), profile.MonitorFile);
}

} // namespace

namespace ConnectionProfiles {

LinkSettings readLink(const IniProfile &ini, const QString &section)
{
    const LinkSettings defaults;
    LinkSettings link;
    link.ConnectionType = ini.readInteger(section, QStringLiteral("ConnectionType"), defaults.ConnectionType);
    // Any other number would leave the link and its connection text disagreeing about the kind.
    if (link.ConnectionType != LinkSettings::Serial && link.ConnectionType != LinkSettings::Tcp)
        link.ConnectionType = defaults.ConnectionType;
    link.IPAddress = ini.readString(section, QStringLiteral("IPAddress"), defaults.IPAddress);
    link.IPPort = ini.readString(section, QStringLiteral("IPPort"), defaults.IPPort);
    link.ComNumber = ini.readInteger(section, QStringLiteral("ComNumber"), defaults.ComNumber);
    link.ComSpeed = ini.readInteger(section, QStringLiteral("ComSpeed"), defaults.ComSpeed);
    link.DumpRead = ini.readBool(section, QStringLiteral("DumpRead"), defaults.DumpRead);
    return link;
}

void writeLink(IniProfile &ini, const QString &section, const LinkSettings &link)
{
    ini.writeInteger(section, QStringLiteral("ConnectionType"), link.ConnectionType);
    ini.writeString(section, QStringLiteral("IPAddress"), link.IPAddress);
    ini.writeString(section, QStringLiteral("IPPort"), link.IPPort);
    ini.writeInteger(section, QStringLiteral("ComNumber"), link.ComNumber);
    ini.writeInteger(section, QStringLiteral("ComSpeed"), link.ComSpeed);
    ini.writeBool(section, QStringLiteral("DumpRead"), link.DumpRead);
}

QList<TConnection> read(const IniProfile &ini, const LinkSettings &current)
{
    TConnection first;
    first.Name = kDefaultProfile;
    first.Link = current;
    first.Title = connectionText(current);
    QList<TConnection> profiles = {first};
    for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
        const QString section = connectionSection(n);
        if (ini.readString(section, QStringLiteral("Name"), kFree) == kFree)
            break;
        profiles.append(readProfile(ini, section));
    }
    return profiles;
}

void write(IniProfile &ini, const QList<TConnection> &profiles)
{
    int n = 1;
    for (; n < profiles.size(); ++n)
        writeProfile(ini, connectionSection(n), profiles.at(n));
    // Sections of deleted profiles would come back at the next load.
    QStringList surplus;
    for (; ini.hasSection(connectionSection(n)); ++n)
        surplus.append(connectionSection(n));
    ini.eraseSections(surplus);
}

} // namespace ConnectionProfiles
