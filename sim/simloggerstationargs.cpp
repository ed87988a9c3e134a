/*
 * Turns the simulated-device options into running stations. The event count, discovery port and
 * read-back mode are checked once. Each --logger-device value then becomes a station that is
 * started, filled with events, and reported on out with its address, TCP port and discovery port.
 * The first bad value or failed start returns false, and any stations already started stay in the
 * vector.
 */
#include "sim/simloggerstationargs.h"

namespace SimLoggerStationArgs {

namespace {

const QString kDevice = QStringLiteral("logger-device");
const QString kDiscoveryPort = QStringLiteral("logger-discovery-port");
const QString kEvents = QStringLiteral("logger-events");
const QString kReadBack = QStringLiteral("logger-readback");

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({kDevice, QStringLiteral("A simulated logger device at a loopback ADDR (TCP port 5000 unless :PORT)."),
                      QStringLiteral("ADDR[:PORT]")});
    parser.addOption({kDiscoveryPort, QStringLiteral("UDP discovery port of the logger devices (10002)."),
                      QStringLiteral("N")});
    parser.addOption({kEvents, QStringLiteral("Events stored in each logger device (40)."), QStringLiteral("N")});
    parser.addOption({kReadBack, QStringLiteral("Address of a firmware read-back: block (k mod 256) or page."),
                      QStringLiteral("block|page")});
}

bool start(const QCommandLineParser &parser, std::vector<std::unique_ptr<SimLoggerStation>> &stations,
           QTextStream &out, QTextStream &err)
{
    // ok stays true for an option that is not set, so the device loop below starts from a passing
    // value.
    bool ok = true;
    const int events = parser.isSet(kEvents) ? parser.value(kEvents).toInt(&ok) : 40;
    // The upper bound is kEventCapacity, (0x400 - 2) * 16 = 16352 records.
    if (!ok || events < 0 || events > SimLoggerMemory::kEventCapacity) {
        err << "--" << kEvents << " takes 0 to " << SimLoggerMemory::kEventCapacity << Qt::endl;
        return false;
    }
    const uint discovery = parser.isSet(kDiscoveryPort) ? parser.value(kDiscoveryPort).toUInt(&ok) : 10002;
    if (!ok || discovery > 65535) {
        err << "--" << kDiscoveryPort << " takes a port number" << Qt::endl;
        return false;
    }
    const QString readBack = parser.value(kReadBack);
    if (!readBack.isEmpty() && readBack != QStringLiteral("block") && readBack != QStringLiteral("page")) {
        err << "--" << kReadBack << " takes block or page" << Qt::endl;
        return false;
    }
    int index = 0;
    for (const QString &value : parser.values(kDevice)) {
        SimLoggerStation::Options options;
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        options.address = QHostAddress(colon < 0 ? value : value.left(colon));
        const uint port = colon < 0 ? 5000 : value.mid(colon + 1).toUInt(&ok);
        if (options.address.isNull() || !options.address.isLoopback() || !ok || port > 65535) {
            err << "--" << kDevice << ": give a loopback ADDR[:PORT], e.g. 127.0.0.2" << Qt::endl;
            return false;
        }
        options.tcpPort = quint16(port);
        // Every device gets the same discovery port, and each binds it on its own address.
        options.discoveryPort = quint16(discovery);
        // The last MAC byte grows by one per device and wraps within 8 bits: with the default byte
        // C3, three devices get C3, C4 and C5.
        options.mac[5] = char(quint8(options.mac.at(5)) + index++);
        if (readBack == QStringLiteral("page"))
            options.readBack = SimLoggerMemory::ReadBack::PageAddress;
        auto station = std::make_unique<SimLoggerStation>(options);
        if (!station->isListening()) {
            err << "logger device " << value << ": " << station->errorString() << Qt::endl;
            return false;
        }
        // Event timestamps start one day before the moment the station is started.
        station->memory().fillEvents(events, QDateTime::currentDateTime().addDays(-1));
        out << "logger-device " << options.address.toString() << ":" << station->tcpPort() << " discovery "
            << station->discoveryPort() << Qt::endl;
        stations.push_back(std::move(station));
    }
    return true;
}

} // namespace SimLoggerStationArgs
