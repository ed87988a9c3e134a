#include "cli/loggercommands.h"

#include "cli/clioutput.h"
#include "cli/linkargs.h"
#include "cli/loggerclient.h"
#include "link/loggerframes.h"
#include "loggertool/configreadrequest.h"
#include "loggertool/eventdownload.h"
#include "loggertool/eventexport.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/intelhexreader.h"
#include "loggertool/loggerdiscovery.h"
#include "loggertool/loggertexts.h"
#include "loggertool/loggertranslation.h"
#include "loggertool/namefile.h"
#include "loggertool/staterequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

namespace LoggerCommands {

namespace {

using LinkArgs::Taken;

const QString kSynopsis = QStringLiteral(
    "logger SUBCOMMAND ...\n"
    "  discover [--broadcast ADDR] [--seconds S]     devices as JSON lines\n"
    "  state | download | erase --host H\n"
    "  export --host H [--data FILE.tvd] -o OUT.xls\n"
    "  clock --host H [--at \"yyyy-MM-dd hh:mm:ss\"]\n"
    "  config --host H [--ip A] [--mask M] [--gateway G] [--ntp N] [--filter 0|1]\n"
    "  mac --host H --mac XX:XX:XX:XX:XX:XX | firmware --host H --hex FILE.hex\n"
    "options: --port N (5000), --discovery-port N (10002), --timeout MS (5000)");

struct Options {
    QString host;
    quint16 port = 5000;
    quint16 discoveryPort = 10002;
    int timeoutMs = LoggerRequest::kDefaultReplyTimeout;
};

// Takes a value option; false when it is named without a value or twice.
bool value(QStringList &args, const QString &name, QString &out)
{
    return LinkArgs::takeValue(args, name, out) != Taken::Missing;
}

bool number(QStringList &args, const QString &name, int low, int high, int &out)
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

int linkFailure(const QString &text)
{
    Cli::printError(text);
    return CliExit::LinkFailure;
}

int discover(QStringList &args, const Options &options)
{
    QString broadcast = QStringLiteral("255.255.255.255");
    int seconds = 1;
    if (!value(args, QStringLiteral("--broadcast"), broadcast) || !number(args, QStringLiteral("--seconds"), 0, 3600, seconds)
        || !args.isEmpty() || QHostAddress(broadcast).isNull())
        return Cli::usage(kSynopsis);
    LoggerDiscovery discovery;
    discovery.setPort(options.discoveryPort);
    QObject::connect(&discovery, &LoggerDiscovery::deviceFound, [](const LoggerDevice &d) {
        Cli::printJsonLine({{QStringLiteral("mac"), d.mac},
                            {QStringLiteral("ip"), ConfigRecord::addressText(d.ip)},
                            {QStringLiteral("mask"), ConfigRecord::addressText(d.mask)},
                            {QStringLiteral("gateway"), ConfigRecord::addressText(d.gateway)}});
    });
    if (!discovery.search(QHostAddress(broadcast)))
        return linkFailure(discovery.errorString());
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return CliExit::Success;
}

// Reads the whole event memory; an incomplete download is a failure, never a result.
bool download(LoggerClient &client, bool eraseFirst, QStringList &lines, int &count)
{
    EventDownload request(client.connection());
    request.setEraseFirst(eraseFirst);
    QString error;
    if (!client.run(request, error)) {
        if (request.recordCount() > 0)
            error += QLatin1Char('\n') + LoggerTexts::downloadIncomplete(int(request.records().size()), request.recordCount());
        Cli::printError(error);
        return false;
    }
    lines = request.lines();
    count = request.recordCount();
    return true;
}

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

int exportEvents(QStringList &args, LoggerClient &client, const CliContext &context)
{
    QString data, out;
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
    QStringList lines;
    int count = 0;
    if (!download(client, false, lines, count))
        return CliExit::LinkFailure;
    client.close();
    if (const std::optional<QString> failed = EventExport::writeFile(out, lines, records)) {
        Cli::printError(*failed);
        return CliExit::FileError;
    }
    Cli::printJson(QJsonObject{{QStringLiteral("file"), out}, {QStringLiteral("events"), count}});
    return CliExit::Success;
}

int setClock(QStringList &args, LoggerClient &client)
{
    QString at;
    if (!value(args, QStringLiteral("--at"), at) || !args.isEmpty())
        return Cli::usage(kSynopsis);
    const QDateTime when = at.isEmpty() ? QDateTime::currentDateTime()
                                        : QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid() || when.date().year() < 2000 || when.date().year() > 2255)
        return Cli::usage(kSynopsis);
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    client.send(LoggerFrames::setClock(when.time().second(), when.time().minute(), when.time().hour(), when.date().day(),
                                       when.date().month(), when.date().year()));
    // The state that follows shows the clock as the device took it.
    return state(client);
}

int runConfig(QStringList &args, LoggerClient &client)
{
    QString given[4];
    const QString names[4] = {QStringLiteral("--ip"), QStringLiteral("--mask"), QStringLiteral("--gateway"),
                              QStringLiteral("--ntp")};
    int filter = -1;
    for (int i = 0; i < 4; ++i) {
        if (!value(args, names[i], given[i]) || (!given[i].isEmpty() && QHostAddress(given[i]).protocol() != QAbstractSocket::IPv4Protocol))
            return Cli::usage(kSynopsis);
    }
    if (!number(args, QStringLiteral("--filter"), 0, 1, filter) || !args.isEmpty())
        return Cli::usage(kSynopsis);
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    ConfigReadRequest read(client.connection());
    if (!client.run(read, error))
        return linkFailure(error);
    ConfigRecord config = read.config();
    quint32 *fields[4] = {&config.ip, &config.mask, &config.gateway, &config.ntp};
    for (int i = 0; i < 4; ++i) {
        if (!given[i].isEmpty())
            *fields[i] = ConfigRecord::parseAddress(given[i]);
    }
    if (filter >= 0)
        config.txFilter = quint16(filter);
    client.send(LoggerFrames::writePage(LoggerFrames::kConfigPage, config.toBytes()));
    client.send(LoggerFrames::apply());
    client.close();
    Cli::printJson(QJsonObject{{QStringLiteral("ip"), ConfigRecord::addressText(config.ip)},
                               {QStringLiteral("mask"), ConfigRecord::addressText(config.mask)},
                               {QStringLiteral("gateway"), ConfigRecord::addressText(config.gateway)},
                               {QStringLiteral("ntp"), ConfigRecord::addressText(config.ntp)},
                               {QStringLiteral("filter"), config.txFilter != 0 ? 1 : 0}});
    return CliExit::Success;
}

int runMac(QStringList &args, LoggerClient &client)
{
    QString mac;
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!value(args, QStringLiteral("--mac"), mac) || !pattern.match(mac).hasMatch() || !args.isEmpty())
        return Cli::usage(kSynopsis);
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    const QByteArray bytes = LoggerDevice::parseMac(mac);
    client.send(LoggerFrames::writePage(LoggerFrames::kMacPage, bytes));
    client.send(LoggerFrames::apply());
    client.close();
    Cli::printJson(QJsonObject{{QStringLiteral("mac"), LoggerDevice::macText(bytes)}});
    return CliExit::Success;
}

int runFirmware(QStringList &args, LoggerClient &client)
{
    QString path;
    if (!value(args, QStringLiteral("--hex"), path) || path.isEmpty() || !args.isEmpty())
        return Cli::usage(kSynopsis);
    QFile file(path);
    // A firmware file is far smaller; anything larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) {
        Cli::printError(LoggerTexts::cannotOpenFile() + QStringLiteral(" - ") + path);
        return CliExit::FileError;
    }
    const IntelHexReader::Result hex = IntelHexReader::read(file.readAll());
    if (!hex.image) {
        Cli::printError(hex.message());
        return CliExit::FileError;
    }
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    FirmwareUpload upload(client.connection(), *hex.image);
    QObject::connect(&upload, &FirmwareUpload::progress, [](const QString &text, int, int) { Cli::printError(text); });
    if (!client.run(upload, error))
        return linkFailure(error);
    client.close();
    Cli::printError(LoggerTexts::firmwareCompleted());
    Cli::printJson(QJsonObject{{QStringLiteral("blocks"), upload.lastBlock() + 1}, {QStringLiteral("verified"), true}});
    return CliExit::Success;
}

} // namespace

bool handles(const QString &name)
{
    return name == QStringLiteral("logger");
}

int run(const QString &, const QStringList &arguments, const CliContext &context)
{
    LoggerTranslation::install(context.paths.dataDir(), context.languageCode != QStringLiteral("CZ"));
    QStringList args = arguments;
    if (args.isEmpty())
        return Cli::usage(kSynopsis);
    const QString sub = args.takeFirst();
    Options options;
    int port = options.port;
    int discoveryPort = options.discoveryPort;
    if (!value(args, QStringLiteral("--host"), options.host) || !number(args, QStringLiteral("--port"), 1, 65535, port)
        || !number(args, QStringLiteral("--discovery-port"), 1, 65535, discoveryPort)
        || !number(args, QStringLiteral("--timeout"), 1, 600000, options.timeoutMs))
        return Cli::usage(kSynopsis);
    options.port = quint16(port);
    options.discoveryPort = quint16(discoveryPort);
    if (sub == QStringLiteral("discover"))
        return discover(args, options);
    if (options.host.isEmpty())
        return Cli::usage(kSynopsis);
    LoggerClient client(options.host, options.port, options.timeoutMs);
    QString error;
    if (sub == QStringLiteral("state") || sub == QStringLiteral("download") || sub == QStringLiteral("erase")) {
        if (!args.isEmpty())
            return Cli::usage(kSynopsis);
        if (!client.open(error))
            return linkFailure(error);
        if (sub == QStringLiteral("state"))
            return state(client);
        QStringList lines;
        int count = 0;
        if (!download(client, sub == QStringLiteral("erase"), lines, count))
            return CliExit::LinkFailure;
        client.close();
        if (sub == QStringLiteral("erase")) {
            Cli::printJson(QJsonObject{{QStringLiteral("count"), count}});
        } else {
            const QByteArray text = lines.isEmpty() ? QByteArray() : lines.join(QLatin1Char('\n')).toUtf8() + '\n';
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
        return runConfig(args, client);
    if (sub == QStringLiteral("mac"))
        return runMac(args, client);
    if (sub == QStringLiteral("firmware"))
        return runFirmware(args, client);
    return Cli::usage(kSynopsis);
}

} // namespace LoggerCommands
