#pragma once

#include "cli/clicontext.h"

#include <QStringList>

// Subcommands that work on data files alone: show and export.
namespace OfflineCommands {

bool handles(const QString &name);
int run(const QString &name, const QStringList &args, const CliContext &context);

} // namespace OfflineCommands
