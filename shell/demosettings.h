#pragma once

#include <QString>

// The settings of the demo: the link points at the simulated receiver and a
// connection profile names it, so that the caption says what is connected.
// Written into the demo's own temporary folder, never the user's.
namespace DemoSettings {

// The profile's name, shown in the caption as "Tavrel - " + name.
QString profileName();

// Writes settingsPath; false when it could not be written.
bool write(const QString &settingsPath, const QString &address, quint16 port);

} // namespace DemoSettings
