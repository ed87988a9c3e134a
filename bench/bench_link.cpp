// Download and upload of the largest shipped receiver memory against the
// simulated receiver, over TCP (plain and through the logger device) and a
// pseudo-terminal, first with no line delay (software cost per round trip),
// then with the simulator pacing bytes at 9600 bit/s (measured time against
// the time the bytes need on the wire).
//
// usage: bench_link [--quick] [--paced-only]
//   --quick: no 9600 bit/s runs; --paced-only: only the 9600 bit/s runs
#include "link/serialportmap.h"
#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "protocol/transferworker.h"
#include "protocol/receiversession.h"
#include "sim/simpresets.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kPort = 32;

enum class Transport { Tcp, Logger, WakeUp, Dump };

const char *name(Transport t)
{
    switch (t) {
    case Transport::Tcp:
        return "tcp";
    case Transport::Logger:
        return "tcp logger";
    case Transport::WakeUp:
        return "pty wake-up";
    case Transport::Dump:
        return "pty dump-read";
    }
    return "?";
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed) % 0xF0); // never FF: every record counts as used
    return bytes;
}

struct Figures {
    bool ok = false;
    double ms = 0;
    double cpuMs = 0;
    ReceiverLink::Counters counters;
};

class Bench final
{
public:
    Bench(Transport transport, const SimPreset &preset, int baud)
        : m_receiver(preset)
        , m_rx(m_link, AppPaths(QStringLiteral(TAVREL_DATA_DIR)))
    {
        m_receiver.setMemory(preset.memoryStart, pattern(preset.memorySize(), 1));
        m_receiver.setSleepAfterMs(0);
        const bool serial = transport == Transport::WakeUp || transport == Transport::Dump;
        if (serial) {
            m_pty = std::make_unique<SimPty>(m_receiver);
            SerialPortMap::setOverride(kPort, m_pty->slavePath());
            m_link.connectionType = 0;
            m_link.portNumber = kPort;
            m_link.dumpRead = transport == Transport::Dump;
        } else {
            m_server = std::make_unique<SimTcpServer>(m_receiver, QHostAddress(QHostAddress::LocalHost), 0,
                                                      transport == Transport::Logger ? SimTcpServer::Mode::Logger
                                                                                     : SimTcpServer::Mode::Plain);
            m_link.connectionType = 1;
            m_link.ipAddress = QStringLiteral("127.0.0.1");
            m_link.ipPort = QString::number(m_server->port());
            if (transport == Transport::Logger)
                m_link.loggerPort = m_server->port();
        }
        m_ready = m_rx.open();
        m_receiver.setBaudRate(baud);
    }

    bool ready() const { return m_ready; }

    Figures download() { return measure([this] { return m_rx.worker->download() && m_rx.memoryImage.size() > 0; }); }

    Figures upload()
    {
        m_rx.uploadImage = QString::fromLatin1(pattern(m_receiver.preset().memorySize(), 7).toHex().toUpper());
        m_rx.receiverType.usedCount = m_rx.receiverType.recordCount;
        Figures f = measure([this] { return m_rx.worker->upload(); });
        f.ok = f.ok && m_receiver.userMemory() == pattern(m_receiver.preset().memorySize(), 7);
        return f;
    }

private:
    template<typename Run>
    Figures measure(Run run)
    {
        Figures f;
        m_link.resetCounters();
        QElapsedTimer timer;
        const double cpu0 = threadCpuMs();
        timer.start();
        f.ok = run();
        f.ms = double(timer.nsecsElapsed()) / 1e6;
        f.cpuMs = threadCpuMs() - cpu0;
        f.counters = m_link.counters();
        return f;
    }

    SimReceiver m_receiver;
    std::unique_ptr<SimTcpServer> m_server;
    std::unique_ptr<SimPty> m_pty;
    ReceiverLink m_link;
    ReceiverSession m_rx;
    bool m_ready = false;
};

void printNoDelay(const char *what, Transport t, const Figures &f)
{
    const double trips = double(qMax<quint64>(1, f.counters.attempts));
    std::printf("%-14s %-8s %-4s %9.1f ms %6llu trips  %7.3f ms/trip wall  %7.3f ms/trip cpu  %8llu B out %8llu B in\n",
                name(t), what, f.ok ? "ok" : "FAIL", f.ms, static_cast<unsigned long long>(f.counters.attempts), f.ms / trips,
                f.cpuMs / trips, static_cast<unsigned long long>(f.counters.bytesOut),
                static_cast<unsigned long long>(f.counters.bytesIn));
}

void printPaced(const char *what, Transport t, const Figures &f, int baud)
{
    // Each direction is a serial line of its own, so the busier one bounds the
    // time; per round trip the first reply byte also waits for the first request
    // byte to cross, and in the wake-up mode the record waits for the "U" answer.
    const double byteMs = 10.0 * 1000.0 / baud;
    const double out = double(f.counters.bytesOut);
    const double in = double(f.counters.bytesIn);
    const double trips = double(f.counters.attempts);
    const double perTrip = t == Transport::WakeUp ? 2 : 1;
    const double bound = (qMax(out, in) + trips * perTrip) * byteMs;
    std::printf("%-14s %-8s %-4s %9.0f ms  wire bound %9.0f ms  ratio %.3f  (%llu B out, %llu B in, %llu trips;"
                " both directions in turn would need %.0f ms)\n",
                name(t), what, f.ok ? "ok" : "FAIL", f.ms, bound, f.ms / bound, static_cast<unsigned long long>(f.counters.bytesOut),
                static_cast<unsigned long long>(f.counters.bytesIn), static_cast<unsigned long long>(f.counters.attempts),
                (out + in) * byteMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const bool pacedOnly = app.arguments().contains(QStringLiteral("--paced-only"));
    const auto preset = SimPresets::largest(QStringLiteral(TAVREL_DATA_DIR));
    if (!preset) {
        std::fprintf(stderr, "no receiver type in %s\n", TAVREL_DATA_DIR);
        return 1;
    }
    std::printf("largest memory: %s, %d records of %d bytes = %d bytes, erase block %d\n\n", qPrintable(preset->typeId),
                preset->recordCount, preset->recordLength, preset->memorySize(), preset->eraseBlock);

    if (!pacedOnly)
        std::printf("no line delay\n");
    for (Transport t : {Transport::Tcp, Transport::Logger, Transport::WakeUp, Transport::Dump}) {
        if (pacedOnly)
            break;
        Bench bench(t, *preset, 0);
        if (!bench.ready()) {
            std::printf("%-14s cannot start\n", name(t));
            continue;
        }
        printNoDelay("download", t, bench.download());
        if (t != Transport::Dump)
            printNoDelay("upload", t, bench.upload());
    }
    if (quick)
        return 0;

    const int baud = 9600;
    std::printf("\nsimulator at %d bit/s\n", baud);
    for (Transport t : {Transport::WakeUp, Transport::Dump, Transport::Tcp}) {
        Bench bench(t, *preset, baud);
        if (!bench.ready()) {
            std::printf("%-14s cannot start\n", name(t));
            continue;
        }
        printPaced("download", t, bench.download(), baud);
        if (t != Transport::Dump)
            printPaced("upload", t, bench.upload(), baud);
    }
    return 0;
}
