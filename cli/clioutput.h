#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Output of tavrel-cli: JSON in UTF-8 on stdout, messages on stderr.
namespace Cli {

void printJson(const QJsonArray &array);
void printJson(const QJsonObject &object);
// One object on one line, flushed at once (event streams).
void printJsonLine(const QJsonObject &object);
void printError(const QString &text);
// Prints the usage of a subcommand and returns the usage exit code.
int usage(const QString &synopsis);

} // namespace Cli
