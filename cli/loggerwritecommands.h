#pragma once

#include <QString>
#include <QStringList>

class LoggerClient;

// The logger subcommands that write into the device: configuration, MAC
// address and firmware. Each returns the process exit code.
namespace LoggerWriteCommands {

// Options not given keep the device's values, read first. The configuration
// and the MAC address count as written once the page read back holds them and
// the apply frame went out; anything less is a link failure.
int config(QStringList &args, LoggerClient &client, const QString &synopsis);
int mac(QStringList &args, LoggerClient &client, const QString &synopsis);
// The whole HEX file is checked before anything is sent; bytes in the device's
// own area are left out, and said so on stderr first.
int firmware(QStringList &args, LoggerClient &client, const QString &synopsis);

} // namespace LoggerWriteCommands
