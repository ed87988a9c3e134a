#include "shell/demosettings.h"

#include "settings/settingsfile.h"

namespace DemoSettings {

QString profileName()
{
    return QStringLiteral("Simulated receiver");
}

bool write(const QString &settingsPath, const QString &address, quint16 port)
{
    TavrelSettings settings;
    settings.welcome = false;
    settings.link.connectionType = LinkSettings::Tcp;
    settings.link.ipAddress = address;
    settings.link.ipPort = QString::number(port);
    ConnectionProfile current;
    current.name = QStringLiteral("Default");
    current.link = settings.link;
    current.title = connectionText(settings.link);
    ConnectionProfile simulated = current;
    simulated.name = profileName();
    settings.connections = {current, simulated};
    // No stored size: the window opens as at a first start.
    settings.window.width = 0;
    return SettingsFile(settingsPath).save(settings, {}, {}, QString());
}

} // namespace DemoSettings
