#pragma once

#include "cli/clicontext.h"

#include <QStringList>

// The "logger" subcommands: the work of VLXLog on an Ethernet logger device.
namespace LoggerCommands {

bool handles(const QString &name);
// args: the arguments after "logger". Returns the process exit code.
int run(const QString &name, const QStringList &args, const CliContext &context);

} // namespace LoggerCommands
