/*
 * Reads the link options out of a subcommand's argument list and applies them to a ReceiverLink.
 * take removes the four value options and two flags first, then checks how they combine. It
 * returns either a TCP setting (host and port) or a serial one (device, speed, dump flag). apply
 * copies the chosen transport's fields onto a link that is not yet open and refreshes its
 * connection text.
 */
#include "cli/linkoptions.h"

#include "cli/linkargs.h"

#include "link/serialportmap.h"
#include "link/receiverlink.h"

namespace {

// The port number under which the command line's serial device is opened.
constexpr int kCliPortNumber = SerialPortMap::kFirstPort;

} // namespace

std::optional<LinkOptions> LinkOptions::take(QStringList &args, QString &error)
{
    using LinkArgs::Taken;
    using LinkArgs::takeFlag;
    using LinkArgs::takeValue;
    LinkOptions o;
    QString tcp;
    QString speed;
    QString password;
    // Every option is removed before any check, so whatever is left in args belongs to the
    // subcommand.
    const Taken tcpTaken = takeValue(args, QStringLiteral("--tcp"), tcp);
    const Taken serialTaken = takeValue(args, QStringLiteral("--serial"), o.device);
    const Taken speedTaken = takeValue(args, QStringLiteral("--speed"), speed);
    const Taken passwordTaken = takeValue(args, QStringLiteral("--password"), password);
    o.dumpRead = takeFlag(args, QStringLiteral("--dump-read"));
    o.logger = takeFlag(args, QStringLiteral("--logger"));
    // Missing means the option was named without a value or named twice; that fails before any
    // other check.
    for (Taken t : {tcpTaken, serialTaken, speedTaken, passwordTaken}) {
        if (t == Taken::Missing) {
            error = QStringLiteral("a link option is missing its value or given twice");
            return std::nullopt;
        }
    }
    // Exactly one transport must be given: both or neither make the two sides equal and fail.
    if ((tcpTaken == Taken::Value) == (serialTaken == Taken::Value)) {
        error = QStringLiteral("give either --tcp HOST:PORT or --serial DEVICE");
        return std::nullopt;
    }
    if (passwordTaken == Taken::Value)
        o.password = password;
    if (tcpTaken == Taken::Value) {
        // The last colon splits host from port, so "::1:4001" gives host "::1" and port 4001.
        // colon <= 0 rejects ":4001" (empty host) and a text with no colon, where mid(0) alone
        // could still parse as a port.
        const qsizetype colon = tcp.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const uint port = tcp.mid(colon + 1).toUInt(&ok);
        if (colon <= 0 || !ok || port == 0 || port > 65535) {
            error = QStringLiteral("--tcp takes HOST:PORT");
            return std::nullopt;
        }
        // With TCP, --speed and --dump-read are errors rather than being ignored; speed keeps its
        // default of 9600.
        if (speedTaken == Taken::Value || o.dumpRead) {
            error = QStringLiteral("--speed and --dump-read are for --serial");
            return std::nullopt;
        }
        o.transport = Transport::Tcp;
        o.host = tcp.left(colon);
        // The port is stored as the parsed number, so "04001" becomes "4001".
        o.port = QString::number(port);
        return o;
    }
    // --logger is only accepted with --tcp.
    if (o.logger) {
        error = QStringLiteral("--logger is for --tcp");
        return std::nullopt;
    }
    if (speedTaken == Taken::Value) {
        bool ok = false;
        // An absent --speed keeps 9600; a given one must be a positive integer.
        o.speed = speed.toInt(&ok);
        if (!ok || o.speed <= 0) {
            error = QStringLiteral("--speed takes a bit rate");
            return std::nullopt;
        }
    }
    o.transport = Transport::Serial;
    return o;
}

void LinkOptions::apply(ReceiverLink &link) const
{
    if (transport == Transport::Tcp) {
        link.connectionType = 1;
        link.ipAddress = host;
        link.ipPort = port;
        // With --logger, the TCP port also becomes the logger port, so that peer counts as the
        // logger whatever its port.
        if (logger)
            link.loggerPort = port.toInt();
    } else {
        // The device is registered under a fixed port number before the link is given that number,
        // since the link selects its serial port by number.
        SerialPortMap::setOverride(kCliPortNumber, device);
        link.connectionType = 0;
        link.portNumber = kCliPortNumber;
        link.baudRate = speed;
        link.dumpRead = dumpRead;
    }
    // Runs after every field is set, so the text matches the final settings.
    link.updateConnectionText();
}
