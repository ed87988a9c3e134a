#pragma once

#include "cli/clicontext.h"

#include <QStringList>

// Subcommands that talk to a receiver: identify, download, upload, password, events, relay.
namespace LinkCommands {

// True when name is one of the link subcommands.
bool handles(const QString &name);

// Runs one link subcommand; args are the arguments after the subcommand name
// (link options included). Returns the process exit code.
int run(const QString &name, const QStringList &args, const CliContext &context);

} // namespace LinkCommands
