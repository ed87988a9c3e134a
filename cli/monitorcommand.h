#pragma once

#include "cli/clicontext.h"

#include <QStringList>

// The monitor subcommand: a monitoring file's messages raised and cleared by
// the events of a live receiver, one JSON line per message action.
namespace MonitorCommand {

bool handles(const QString &name);
// args: the arguments after "monitor" (the file, its options and the link options).
int run(const QStringList &args, const CliContext &context);

} // namespace MonitorCommand
