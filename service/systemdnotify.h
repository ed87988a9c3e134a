#pragma once

#include <QString>

// Tells systemd (a unit of Type=notify) how the service is doing; nothing
// happens when it was not started by systemd or built without libsystemd.
namespace SystemdNotify {

void ready(const QString &status);
void status(const QString &status);
void stopping();

} // namespace SystemdNotify
