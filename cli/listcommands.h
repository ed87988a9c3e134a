#pragma once

#include "cli/clicontext.h"

#include <QJsonObject>
#include <QStringList>

struct BatteryEntry;
struct HistoryEntry;

// Subcommands that print the stored history and battery list as JSON lines.
namespace ListCommands {

bool handles(const QString &name);
int run(const QString &name, const QStringList &args, const CliContext &context);

QJsonObject toJson(const HistoryEntry &entry);
QJsonObject toJson(const BatteryEntry &entry);

} // namespace ListCommands
