/*
 * Reads the tool's settings from an INI file without writing it. The address and last file are
 * taken only from the setup section, and network ports and language come from the tool's own
 * section, each falling back to the struct defaults.
 */
#include "loggertool/loggersettings.h"

#include "settings/iniprofile.h"

namespace {

quint16 portOr(const IniProfile &ini, const QString &key, quint16 fallback)
{
    const int v = ini.readInteger(QStringLiteral("VLXLog"), key, fallback);
    // Zero, negative or above 65535 falls back; 70000 keeps the default.
    return v > 0 && v <= 65535 ? quint16(v) : fallback;
}

} // namespace

LoggerSettings LoggerSettings::load(const QString &iniPath)
{
    const IniProfile ini = IniProfile::load(iniPath);
    const QString setup = QStringLiteral("Setup");
    LoggerSettings s;
    // Any IPPort other than exactly 5000 leaves ipAddress and lastFile empty.
    if (ini.readInteger(setup, QStringLiteral("IPPort"), 0) == 5000) {
        s.ipAddress = ini.readString(setup, QStringLiteral("IPAddress"), QStringLiteral("192.168.1.9"));
        s.lastFile = ini.readString(setup, QStringLiteral("LastFile"), QString());
    }
    const QString own = QStringLiteral("VLXLog");
    s.broadcast = ini.readString(own, QStringLiteral("Broadcast"), s.broadcast).trimmed();
    s.discoveryPort = portOr(ini, QStringLiteral("DiscoveryPort"), s.discoveryPort);
    s.devicePort = portOr(ini, QStringLiteral("DevicePort"), s.devicePort);
    // Uppercased, so "en" in the file compares as "EN".
    s.language = ini.readString(own, QStringLiteral("Language"), QString()).trimmed().toUpper();
    return s;
}
