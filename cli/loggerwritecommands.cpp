#include "cli/loggerwritecommands.h"

#include "cli/loggerargs.h"
#include "cli/loggerclient.h"
#include "link/loggerframes.h"
#include "loggertool/configreadrequest.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/intelhexreader.h"
#include "loggertool/loggerdevice.h"
#include "loggertool/loggertexts.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QRegularExpression>

namespace LoggerWriteCommands {

using LoggerArgs::linkFailure;
using LoggerArgs::number;
using LoggerArgs::value;

int config(QStringList &args, LoggerClient &client, const QString &synopsis)
{
    QString given[4];
    const QString names[4] = {QStringLiteral("--ip"), QStringLiteral("--mask"), QStringLiteral("--gateway"),
                              QStringLiteral("--ntp")};
    int filter = -1;
    for (int i = 0; i < 4; ++i) {
        if (!value(args, names[i], given[i]) || (!given[i].isEmpty() && QHostAddress(given[i]).protocol() != QAbstractSocket::IPv4Protocol))
            return Cli::usage(synopsis);
    }
    if (!number(args, QStringLiteral("--filter"), 0, 1, filter) || !args.isEmpty())
        return Cli::usage(synopsis);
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

int mac(QStringList &args, LoggerClient &client, const QString &synopsis)
{
    QString mac;
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!value(args, QStringLiteral("--mac"), mac) || !pattern.match(mac).hasMatch() || !args.isEmpty())
        return Cli::usage(synopsis);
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

int firmware(QStringList &args, LoggerClient &client, const QString &synopsis)
{
    QString path;
    if (!value(args, QStringLiteral("--hex"), path) || path.isEmpty() || !args.isEmpty())
        return Cli::usage(synopsis);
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

} // namespace LoggerWriteCommands
