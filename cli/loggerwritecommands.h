#pragma once

#include <QString>
#include <QStringList>

class LoggerClient;

// The logger subcommands that write into the device: configuration, MAC
// address and firmware. Each returns the process exit code.
namespace LoggerWriteCommands {

// Options not given keep the device's values, read first.
int config(QStringList &args, LoggerClient &client, const QString &synopsis);
int mac(QStringList &args, LoggerClient &client, const QString &synopsis);
// The whole HEX file is checked before anything is sent.
int firmware(QStringList &args, LoggerClient &client, const QString &synopsis);

} // namespace LoggerWriteCommands
