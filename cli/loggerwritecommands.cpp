/*
 * Writes the configuration, the MAC address or new firmware into the logger. config and mac build
 * a page and pass it to writeAndApply, which sends the page without a reply, reads it back to
 * compare, then sends the apply frame and closes the connection. firmware runs a FirmwareUpload
 * request and then closes the connection, so that its final frame goes out. Each command opens the
 * connection only after its arguments are checked, and each returns an exit code.
 */
#include "cli/loggerwritecommands.h"

#include "cli/loggerargs.h"
#include "cli/loggerclient.h"
#include "cli/loggerpageread.h"
#include "link/loggerframes.h"
#include "loggertool/configreadrequest.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/intelhexreader.h"
#include "loggertool/loggerdevice.h"
#include "loggertool/loggertexts.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QRegularExpression>

namespace LoggerWriteCommands {

using LoggerArgs::linkFailure;
using LoggerArgs::number;
using LoggerArgs::value;

namespace {

// The device answers no write: the page is read back and compared (its first
// checked bytes, as far as the device keeps them) before the apply frame goes
// out, and the apply must have left before the connection closed. Returns 0 on
// success, otherwise the exit code after the message.
int writeAndApply(LoggerClient &client, quint16 page, const QByteArray &data, int checked)
{
    // A frame that cannot even be queued is reported as a failed connection.
    if (!client.send(LoggerFrames::writePage(page, data)))
        return linkFailure(loggerFailureText(LoggerFailure::ConnectionFailed));
    LoggerPageRead readBack(client.connection(), page);
    QString error;
    if (!client.run(readBack, error))
        return linkFailure(error);
    // Only the first checked bytes are compared: ConfigRecord::kReadSize for config, the whole
    // parsed address for mac. A read-back shorter than that yields a shorter left() and fails the
    // comparison.
    if (readBack.data().left(checked) != data.left(checked))
        return linkFailure(LoggerTexts::writeNotConfirmed());
    // close must report every queued frame as sent; only then is the apply frame known to have
    // left.
    if (!client.send(LoggerFrames::apply()) || !client.close())
        return linkFailure(LoggerTexts::notAllSent());
    return CliExit::Success;
}

} // namespace

int config(QStringList &args, LoggerClient &client, const QString &synopsis)
{
    QString given[4];
    const QString names[4] = {QStringLiteral("--ip"), QStringLiteral("--mask"), QStringLiteral("--gateway"),
                              QStringLiteral("--ntp")};
    // -1 marks --filter as not given, because number leaves the value untouched when the option is
    // absent.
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
    if (const int failed = writeAndApply(client, LoggerFrames::kConfigPage, config.toBytes(), ConfigRecord::kReadSize))
        return failed;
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
    // Six two-digit hex pairs joined by colons, in upper or lower case; dashes, a missing colon or
    // a seventh pair are refused.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!value(args, QStringLiteral("--mac"), mac) || !pattern.match(mac).hasMatch() || !args.isEmpty())
        return Cli::usage(synopsis);
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    const QByteArray bytes = LoggerDevice::parseMac(mac);
    // The checked length is the parsed byte count, so the whole address must read back equal.
    if (const int failed = writeAndApply(client, LoggerFrames::kMacPage, bytes, int(bytes.size())))
        return failed;
    Cli::printJson(QJsonObject{{QStringLiteral("mac"), LoggerDevice::macText(bytes)}});
    return CliExit::Success;
}

int firmware(QStringList &args, LoggerClient &client, const QString &synopsis)
{
    QString path;
    if (!value(args, QStringLiteral("--hex"), path) || path.isEmpty() || !args.isEmpty())
        return Cli::usage(synopsis);
    // The whole file is read and checked before connecting, so a bad HEX file ends the run with a
    // file error without sending anything.
    const IntelHexReader::Result hex = IntelHexReader::readFile(path);
    if (!hex.image) {
        Cli::printError(hex.message());
        return CliExit::FileError;
    }
    // Said before anything is sent: the device's own area of the file stays out.
    if (hex.leftOutBytes > 0)
        Cli::printError(hex.leftOutMessage());
    QString error;
    if (!client.open(error))
        return linkFailure(error);
    FirmwareUpload upload(client.connection(), *hex.image);
    // Progress texts go to stderr, so stdout carries only the final JSON.
    QObject::connect(&upload, &FirmwareUpload::progress, [](const QString &text, int, int) { Cli::printError(text); });
    if (!client.run(upload, error))
        return linkFailure(error);
    // The final frame tells the device to start the new firmware: it must have left.
    if (!client.close())
        return linkFailure(LoggerTexts::notAllSent());
    Cli::printError(LoggerTexts::firmwareCompleted());
    // blocks is the last block index plus one, so a last block of 41 gives 42. verified is written
    // as true because every failing path returned earlier.
    Cli::printJson(QJsonObject{{QStringLiteral("blocks"), upload.lastBlock() + 1},
                               {QStringLiteral("verified"), true},
                               {QStringLiteral("leftOutBytes"), hex.leftOutBytes}});
    return CliExit::Success;
}

} // namespace LoggerWriteCommands
