/*
 * Carries out the "logger" subcommands against an Ethernet logger device. run parses the shared
 * options, dispatches on the subcommand and hands the device writes to LoggerWriteCommands. Every
 * subcommand but discover needs --host and builds one LoggerClient, which is opened only after the
 * subcommand's own arguments pass. download reads the event memory through EventDownload into a
 * Memory, which the download, erase and export subcommands turn into text, JSON or a spreadsheet.
 * The translation catalogue is installed before anything else, so the logger texts printed later
 * follow the run's language.
 */
#include "cli/loggercommands.h"

#include "cli/clioutput.h"
#include "cli/linkargs.h"
#include "cli/loggerargs.h"
#include "cli/loggerclient.h"
#include "cli/loggerwritecommands.h"
#include "link/configrecord.h"
#include "link/loggerframes.h"
#include "loggertool/eventdownload.h"
#include "loggertool/eventexport.h"
#include "loggertool/loggerdiscovery.h"
#include "loggertool/loggertexts.h"
#include "loggertool/loggertranslation.h"
#include "loggertool/namefile.h"
#include "loggertool/staterequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace LoggerCommands {

namespace {

using LoggerArgs::linkFailure;
using LoggerArgs::number;
using LoggerArgs::value;

// Printed on every usage failure here and passed down to the write commands, so it has to list
// each subcommand run accepts; the ports shown in parentheses match the defaults in Options.
const QString kSynopsis = QStringLiteral(
    "logger SUBCOMMAND ...\n"
    "  discover [--broadcast ADDR] [--seconds S]     devices as JSON lines\n"
    "  state | download | erase --host H\n"
    "  export --host H [--data FILE.tvd] -o OUT.xls\n"
    "  clock --host H [--at \"yyyy-MM-dd hh:mm:ss\"]\n"
    "  config --host H [--ip A] [--mask M] [--gateway G] [--ntp N] [--filter 0|1]\n"
    "  mac --host H --mac XX:XX:XX:XX:XX:XX | firmware --host H --hex FILE.hex\n"
    "options: --port N (5000), --discovery-port N (10002), --timeout MS (5000)");

// Values shared by all subcommands; run overwrites each one from --host, --port, --discovery-port
// and --timeout when given, and keeps these defaults otherwise.
struct Options {
    QString host;
    quint16 port = 5000;
    quint16 discoveryPort = 10002;
    int timeoutMs = LoggerRequest::kDefaultReplyTimeout;
};

// Broadcasts one search, then prints one JSON line per deviceFound signal for the given number of
// seconds, and returns success whether or not any device answered.
int discover(QStringList &args, const Options &options)
{
    QString broadcast = QStringLiteral("255.255.255.255");
    int seconds = 1;
    // Absent options keep their defaults; a leftover argument or a broadcast text QHostAddress
    // cannot parse is a usage error. The 0..3600 range keeps seconds * 1000 at most 3600000, well
    // inside int.
    if (!value(args, QStringLiteral("--broadcast"), broadcast) || !number(args, QStringLiteral("--seconds"), 0, 3600, seconds)
        || !args.isEmpty() || QHostAddress(broadcast).isNull())
        return Cli::usage(kSynopsis);
    LoggerDiscovery discovery;
    discovery.setPort(options.discoveryPort);
    // Each deviceFound emission becomes one line, so any filtering of repeated answers is left to
    // LoggerDiscovery.
    QObject::connect(&discovery, &LoggerDiscovery::deviceFound, [](const LoggerDevice &d) {
        Cli::printJsonLine({{QStringLiteral("mac"), d.mac},
                            {QStringLiteral("ip"), ConfigRecord::addressText(d.ip)},
                            {QStringLiteral("mask"), ConfigRecord::addressText(d.mask)},
                            {QStringLiteral("gateway"), ConfigRecord::addressText(d.gateway)}});
    });
    // A search that cannot be sent ends the run as a link failure before any waiting starts.
    if (!discovery.search(QHostAddress(broadcast)))
        return linkFailure(discovery.errorString());
    // Answers arrive through signals, so a local event loop has to run for the whole window; the
    // single-shot timer quits it, and with --seconds 0 it quits as soon as the loop starts.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return CliExit::Success;
}

// What a finished download leaves: the text lines for output, the records an export needs beside
// them, and the record count the device reported.
struct Memory {
    QStringList lines;
    QList<EventRecord> records; // the records the lines were formed from
    int count = 0;
};

// Reads the whole event memory; an incomplete download is a failure, never a result.
bool download(LoggerClient &client, bool eraseFirst, Memory &memory)
{
    // The erase subcommand sets this flag; download and export leave it false.
    EventDownload request(client.connection());
    request.setEraseFirst(eraseFirst);
    QString error;
    if (!client.run(request, error)) {
        // When the device had reported a count before the failure, the message adds how far the
        // download got, for example 120 records arrived of 500; with no count known, only the link
        // error is printed.
        if (request.recordCount() > 0)
            error += QLatin1Char('\n') + LoggerTexts::downloadIncomplete(int(request.records().size()), request.recordCount());
        Cli::printError(error);
        return false;
    }
    memory.lines = request.lines();
    memory.records = request.records();
    memory.count = request.recordCount();
    return true;
}

// Runs one state request over a client that is already open and prints the record count and the
// device clock as one JSON object; it does not close the connection.
int state(LoggerClient &client)
{
    StateRequest request(client.connection());
    QString error;
    if (!client.run(request, error))
        return linkFailure(error);
    Cli::printJson(QJsonObject{{QStringLiteral("count"), request.state().recordCount},
                               {QStringLiteral("clock"), StateRequest::clockText(request.state())}});
    return CliExit::Success;
}

// The optional name file is read first, so a missing --data file fails with a file error before
// any connection is made; messages from reading it are printed but do not stop the export.
int exportEvents(QStringList &args, LoggerClient &client, const CliContext &context)
{
    QString data, out;
    // -o is required and must not be empty; without --data, records stays empty.
    if (!value(args, QStringLiteral("--data"), data) || !value(args, QStringLiteral("-o"), out) || out.isEmpty()
        || !args.isEmpty())
        return Cli::usage(kSynopsis);
    RecordList records;
    if (!data.isEmpty()) {
        if (!QFile::exists(data)) {
            Cli::printError(LoggerTexts::cannotOpenFile() + QStringLiteral(" - ") + data);
            return CliExit::FileError;
        }
        NameFile::Result names = NameFile::read(data, context.paths.rxDef());
        for (const QString &message : std::as_const(names.messages))
            Cli::printError(message);
        records = std::move(names.records);
    }
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    Memory memory;
    if (!download(client, false, memory))
        return CliExit::LinkFailure;
    // The result of close does not affect the exit code; the data needed for the file is already
    // in memory.
    client.close();
    // writeFile returns a message only on failure; an empty optional means the spreadsheet was
    // written.
    if (const std::optional<QString> failed = EventExport::writeFile(out, memory.lines, records, memory.records)) {
        Cli::printError(*failed);
        return CliExit::FileError;
    }
    Cli::printJson(QJsonObject{{QStringLiteral("file"), out}, {QStringLiteral("events"), memory.count}});
    return CliExit::Success;
}

// Without --at, the computer's current local time is sent. --at must match yyyy-MM-dd HH:mm:ss
// with a 24-hour hour; any other text gives an invalid QDateTime and a usage error.
int setClock(QStringList &args, LoggerClient &client)
{
    QString at;
    if (!value(args, QStringLiteral("--at"), at) || !args.isEmpty())
        return Cli::usage(kSynopsis);
    const QDateTime when = at.isEmpty() ? QDateTime::currentDateTime()
                                        : QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Years outside 2000 to 2255 are refused before connecting.
    if (!when.isValid() || when.date().year() < 2000 || when.date().year() > 2255)
        return Cli::usage(kSynopsis);
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    // The clock frame has no reply, so it is only queued; its result is not checked here, and
    // state then runs a request over the same connection.
    client.send(LoggerFrames::setClock(when.time().second(), when.time().minute(), when.time().hour(), when.date().day(),
                                       when.date().month(), when.date().year()));
    // The state that follows shows the clock as the device took it.
    return state(client);
}

// The logger's texts follow the language of the run. The English catalogue is
// looked for in the data folder (--dir), then where the program's own data and
// the program itself are; a run that cannot have it says so.
void installTexts(const CliContext &context)
{
    // A Czech run needs no catalogue, so nothing is installed.
    if (context.languageCode == QStringLiteral("CZ"))
        return;
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList dirs;
    // Empty paths are skipped and each cleaned path is kept once. Without --dir, main sets
    // context.paths from the program folder, so that data folder is searched only once.
    for (const QString &dir : {context.paths.dataDir(), AppPaths::forProgram(programDir).dataDir(), programDir}) {
        const QString clean = QDir::cleanPath(dir);
        if (!dir.isEmpty() && !dirs.contains(clean))
            dirs << clean;
    }
    // A missing catalogue is only reported; the run goes on with the untranslated texts.
    if (!LoggerTranslation::install(dirs, true))
        Cli::printError(QStringLiteral("%1 is in none of %2: the logger's messages stay in Czech")
                            .arg(LoggerTranslation::catalogueName(), dirs.join(QStringLiteral(", "))));
}

} // namespace

bool handles(const QString &name)
{
    return name == QStringLiteral("logger");
}

// installTexts runs first, so every logger text printed later is already translated. The shared
// options are taken out wherever they stand after the subcommand name; what remains belongs to the
// subcommand.
int run(const QString &, const QStringList &arguments, const CliContext &context)
{
    installTexts(context);
    QStringList args = arguments;
    if (args.isEmpty())
        return Cli::usage(kSynopsis);
    const QString sub = args.takeFirst();
    Options options;
    int port = options.port;
    int discoveryPort = options.discoveryPort;
    // The ports are parsed into plain ints because number fills an int; they are narrowed to
    // quint16 only after the 1..65535 check has passed.
    if (!value(args, QStringLiteral("--host"), options.host) || !number(args, QStringLiteral("--port"), 1, 65535, port)
        || !number(args, QStringLiteral("--discovery-port"), 1, 65535, discoveryPort)
        || !number(args, QStringLiteral("--timeout"), 1, 600000, options.timeoutMs))
        return Cli::usage(kSynopsis);
    options.port = quint16(port);
    options.discoveryPort = quint16(discoveryPort);
    if (sub == QStringLiteral("discover"))
        return discover(args, options);
    // Every subcommand after discover needs a host, because only discover works by broadcast.
    if (options.host.isEmpty())
        return Cli::usage(kSynopsis);
    LoggerClient client(options.host, options.port, options.timeoutMs);
    QString error;
    // These three take no arguments of their own and open the connection here. The later
    // subcommands open it themselves after checking their arguments, so bad arguments never reach
    // the device.
    if (sub == QStringLiteral("state") || sub == QStringLiteral("download") || sub == QStringLiteral("erase")) {
        if (!args.isEmpty())
            return Cli::usage(kSynopsis);
        if (!client.open(error))
            return linkFailure(error);
        if (sub == QStringLiteral("state"))
            return state(client);
        Memory memory;
        if (!download(client, sub == QStringLiteral("erase"), memory))
            return CliExit::LinkFailure;
        // For download and erase, the connection closes once the memory has been read; state
        // returned above without closing.
        client.close();
        if (sub == QStringLiteral("erase")) {
            Cli::printJson(QJsonObject{{QStringLiteral("count"), memory.count}});
        } else {
            // Each record line gets its own newline, including the last one; an empty memory
            // writes nothing at all rather than a blank line. The bytes are written as UTF-8 and
            // flushed before the exit code is returned.
            const QByteArray text =
                memory.lines.isEmpty() ? QByteArray() : memory.lines.join(QLatin1Char('\n')).toUtf8() + '\n';
            std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
            std::fflush(stdout);
        }
        return CliExit::Success;
    }
    if (sub == QStringLiteral("export"))
        return exportEvents(args, client, context);
    if (sub == QStringLiteral("clock"))
        return setClock(args, client);
    if (sub == QStringLiteral("config"))
        return LoggerWriteCommands::config(args, client, kSynopsis);
    if (sub == QStringLiteral("mac"))
        return LoggerWriteCommands::mac(args, client, kSynopsis);
    if (sub == QStringLiteral("firmware"))
        return LoggerWriteCommands::firmware(args, client, kSynopsis);
    return Cli::usage(kSynopsis);
}

} // namespace LoggerCommands
