/*
 * Starts a demo logger station on the first loopback address where it can listen. It fills the
 * station with event records built from the data file's transmitters, or with generated events
 * when the file gives none.
 */
#include "sim/simloggerdemo.h"

#include "model/datafile.h"

#include <QUdpSocket>

namespace SimLoggerDemo {

namespace {

quint16 freeUdpPort(const QHostAddress &address)
{
    QUdpSocket probe;
    // Binding port 0 lets the system pick a free UDP port. The probe socket is closed on return,
    // and 0 is returned when binding fails.
    return probe.bind(address, 0) ? probe.localPort() : 0;
}

QList<QByteArray> eventsOf(const QString &dataFile, const QString &rxDefPath)
{
    const DataFile::ReadResult file = DataFile::read(dataFile, rxDefPath, false, ReceiverType{});
    QList<QByteArray> events;
    // Events start two days back and are spaced 1777 seconds apart. The file's records are
    // repeated for three rounds, so n keeps counting across rounds.
    const QDateTime start = QDateTime::currentDateTime().addDays(-2);
    int n = 0;
    for (int round = 0; round < 3; ++round) {
        for (const UserRecord &record : file.records) {
            bool ok = false;
            const quint32 code = record.code.toUInt(&ok, 16);
            // The button's low hexadecimal digit becomes the top 4 bits of the event word, above
            // the transmitter code.
            const quint32 button = record.button.toUInt(nullptr, 16) & 0xF;
            if (record.empty || !ok)
                continue;
            // Every ninth event (n % 9 == 8) carries battery flag 1.
            events << SimLoggerMemory::eventRecord(start.addSecs(qint64(n) * 1777), (button << 28) | code,
                                                   0x00100000u + quint32(n), n % 9 == 8 ? 1 : 0);
            ++n;
        }
    }
    return events;
}

} // namespace

std::unique_ptr<SimLoggerStation> start(const QString &dataFile, const QString &rxDefPath)
{
    for (int last = 2; last < 255; ++last) {
        SimLoggerStation::Options options;
        options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
        auto station = std::make_unique<SimLoggerStation>(options);
        if (!station->isListening()) {
            // Someone holds the real ports: any free ones do for a demo.
            options.tcpPort = 0;
            options.discoveryPort = freeUdpPort(options.address);
            station = std::make_unique<SimLoggerStation>(options);
        }
        if (!station->isListening())
            continue;
        const QList<QByteArray> events = eventsOf(dataFile, rxDefPath);
        // When the data file yields no usable record, 40 generated events starting a day back are
        // used instead.
        if (events.isEmpty())
            station->memory().fillEvents(40, QDateTime::currentDateTime().addDays(-1));
        else
            station->memory().setEvents(events);
        return station;
    }
    return nullptr;
}

} // namespace SimLoggerDemo
