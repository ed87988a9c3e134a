#pragma once

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/linkargs.h"

#include <QStringList>

// Option parsing and failure reporting shared by the logger subcommands.
namespace LoggerArgs {

// Takes a value option; false when it is named without a value or twice.
inline bool value(QStringList &args, const QString &name, QString &out)
{
    return LinkArgs::takeValue(args, name, out) != LinkArgs::Taken::Missing;
}

// An integer option within low..high; when absent, out keeps its value.
inline bool number(QStringList &args, const QString &name, int low, int high, int &out)
{
    QString text;
    if (!value(args, name, text))
        return false;
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Reports a failure of the device or the connection.
inline int linkFailure(const QString &text)
{
    Cli::printError(text);
    return CliExit::LinkFailure;
}

} // namespace LoggerArgs
