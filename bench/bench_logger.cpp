// The logger tool against the simulated device on loopback with no reply
// delay: the upload of a full-size firmware image with its read-back verify,
// and the download of a full event memory. Each run prints its time, its
// round trips (requests that wait for their reply) and the ratio of its time
// to round trips x the time of one lone state request, which is 1.0 when
// nothing waits beyond the replies.
//
// usage: bench_logger [--runs N]
#include "loggertool/eventdownload.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/loggerconnection.h"
#include "loggertool/staterequest.h"
#include "model/heapreuse.h"
#include "sim/simloggerstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Starts the request and waits for finished in a local loop. If the request is already done when
// start() returns, the loop is skipped, since finished was emitted before exec() could catch it
// and the loop would never quit. Success means no failure was recorded.
bool runToEnd(LoggerRequest &request)
{
    QEventLoop loop;
    QObject::connect(&request, &LoggerRequest::finished, &loop, &QEventLoop::quit);
    request.setReplyTimeout(10000);
    request.start();
    if (request.isRunning())
        loop.exec();
    return request.failure() == LoggerFailure::None;
}

// Waits for either connected or disconnected, since the loop has no timeout of its own; the result
// comes from isConnected() after the loop.
bool connectTo(LoggerConnection &connection, const SimLoggerStation &station)
{
    QEventLoop loop;
    QObject::connect(&connection, &LoggerConnection::connected, &loop, &QEventLoop::quit);
    QObject::connect(&connection, &LoggerConnection::disconnected, &loop, &QEventLoop::quit);
    connection.connectToDevice(station.address().toString(), station.tcpPort());
    loop.exec();
    return connection.isConnected();
}

// Takes a copy so the caller's list is not reordered; an empty list gives 0, and an even count
// takes the upper middle value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

FirmwareImage fullImage()
{
    FirmwareImage image;
    // Each byte depends on its address: for a = 1 the byte is 31, and for a = 512 it is (15872 +
    // 1) mod 256 = 1.
    for (int a = 0; a < FirmwareImage::kSize; ++a)
        image.setByte(a, quint8(a * 31 + (a >> 9)));
    return image;
}

// The ratio is the median divided by round trips times the single-request time: 300 ms over 100
// trips at 2 ms gives 1.50; zero trips or zero time print 0.
void report(const char *what, const std::vector<double> &ms, int requests, int roundTrips, double rttMs)
{
    const double m = median(ms);
    std::printf("%-34s %9.1f ms  requests %5d  round trips %5d  %6.3f ms/round trip  ratio %.2f\n", what, m, requests,
                roundTrips, roundTrips > 0 ? m / roundTrips : 0.0, roundTrips > 0 && rttMs > 0 ? m / (roundTrips * rttMs) : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    // A missing or non-numeric value after --runs gives 0 from toInt, which is raised to 1.
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size())
        runs = qMax(1, args.at(at + 1).toInt());

    SimLoggerStation::Options options;
    options.address = QHostAddress(QStringLiteral("127.0.0.90"));
    // Ports come from the station after it starts listening; the connection reads
    // station.tcpPort() and does not use this option.
    options.tcpPort = 0;
    options.discoveryPort = 0;
    SimLoggerStation station(options);
    if (!station.isListening()) {
        std::fprintf(stderr, "simulated device: %s\n", qPrintable(station.errorString()));
        return 1;
    }
    station.memory().fillEvents(SimLoggerMemory::kEventCapacity, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    LoggerConnection connection;
    if (!connectTo(connection, station)) {
        std::fprintf(stderr, "no connection to the simulated device\n");
        return 1;
    }

    // One lone request per round trip: the reference for the ratios.
    std::vector<double> single;
    // Each request is a new object on the same connection, and any failure ends the program.
    for (int i = 0; i < 500; ++i) {
        StateRequest state(connection);
        QElapsedTimer t;
        t.start();
        if (!runToEnd(state))
            return 1;
        single.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double rtt = median(single);
    std::printf("one state request (median of 500): %.3f ms\n", rtt);

    std::vector<double> download;
    int downloadTrips = 0, records = 0;
    for (int r = 0; r < runs; ++r) {
        station.memory().clearFrames();
        EventDownload request(connection);
        QElapsedTimer t;
        t.start();
        if (!runToEnd(request))
            return 1;
        download.push_back(double(t.nsecsElapsed()) / 1e6);
        // Trips and record count are kept from the last run only; report gets the trips as both
        // requests and round trips.
        downloadTrips = request.roundTrips();
        records = int(request.records().size());
    }
    std::printf("event memory: %d records\n", records);
    report("download of the full event memory", download, downloadTrips, downloadTrips, rtt);

    std::vector<double> firmware;
    int firmwareTrips = 0, requests = 0, blocks = 0;
    const FirmwareImage image = fullImage();
    for (int r = 0; r < runs; ++r) {
        // Reconnects when a previous upload left the connection closed.
        if (!connection.isConnected() && !connectTo(connection, station))
            return 1;
        const int sentBefore = connection.framesSent();
        FirmwareUpload upload(connection, image);
        QElapsedTimer t;
        t.start();
        if (!runToEnd(upload))
            return 1;
        firmware.push_back(double(t.nsecsElapsed()) / 1e6);
        firmwareTrips = upload.roundTrips();
        // Requests are counted as the frames sent during this upload, taken as the difference of
        // the connection's counter.
        requests = connection.framesSent() - sentBefore;
        // lastBlock() counts from zero, hence the + 1.
        blocks = upload.lastBlock() + 1;
    }
    std::printf("firmware image: %d blocks of 256 bytes\n", blocks);
    report("firmware upload with verify", firmware, requests, firmwareTrips, rtt);
    return 0;
}
