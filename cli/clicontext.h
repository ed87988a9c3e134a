#pragma once

#include "model/apppaths.h"
#include "settings/userlabels.h"

#include <QStringList>

// What every subcommand of tavrel-cli gets: the data folder and the language texts.
struct CliContext {
    AppPaths paths;
    QString languageCode;
    QStringList texts; // language table; messages on stderr come from here
    QString relayFunctionFile; // full path of the relay function file of the language
    UserLabels userLabels;     // labels of the user fields (settings or language defaults)
};

// Exit codes of tavrel-cli.
namespace CliExit {
constexpr int Success = 0;
constexpr int Usage = 1;
constexpr int LinkFailure = 2;
constexpr int Refused = 3;
constexpr int FileError = 4;
} // namespace CliExit
