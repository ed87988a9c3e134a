/*
 * Writes JSON as UTF-8 to stdout, either indented or as one compact line, and messages to stderr.
 * Each write is flushed at once, so a reader on a pipe sees every piece as soon as it is printed.
 */
#include "cli/clioutput.h"

#include "cli/clicontext.h"

#include <QJsonDocument>

#include <cstdio>

namespace Cli {

namespace {

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

void printJson(const QJsonArray &array)
{
    writeOut(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

void printJson(const QJsonObject &object)
{
    writeOut(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

void printJsonLine(const QJsonObject &object)
{
    // Compact form plus a newline keeps each object on exactly one line.
    writeOut(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usage(const QString &synopsis)
{
    // The options common to the tool come first, then the subcommand's synopsis.
    printError(QStringLiteral("usage: tavrel-cli [--dir DIR] [--lang CODE] [--trace FILE] ") + synopsis);
    return CliExit::Usage;
}

} // namespace Cli
