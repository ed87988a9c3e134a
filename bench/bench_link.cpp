// Download and upload of the largest shipped receiver memory against the
// simulated receiver, over TCP (plain and through the logger device) and a
// pseudo-terminal, first with no line delay (software cost per round trip),
// then with the simulator pacing bytes at 9600 bit/s (measured time against
// the time the bytes need on the wire).
//
// Then the cost of the link trace: the same download without a trace, with the
// trace in memory only and with the trace also written to a file.
//
// usage: bench_link [--quick] [--paced-only] [--trace-only]
//   --quick: no 9600 bit/s runs; --paced-only: only the 9600 bit/s runs;
//   --trace-only: only the trace comparison
#include "link/linktrace.h"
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
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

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
    Bench(Transport transport, const SimPreset &preset, int baud, LinkTrace *trace = nullptr)
        : m_receiver(preset)
        , m_rx(m_link, AppPaths(QStringLiteral(TAVREL_DATA_DIR)))
    {
        m_link.trace = trace;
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

// The same download without a trace, with the trace in memory and with the
// trace also going to a file, on three links side by side, taken in turns so
// that a busy machine slows all three alike. Wall time and the processor time
// of the thread that runs the link, which the trace would slow down.
void traceComparison(const SimPreset &preset, int baud, int rounds, const QList<Transport> &transports)
{
    std::printf("\nlink trace: download %s, best of %d rounds (wall ms / link thread cpu ms)\n",
                baud > 0 ? qPrintable(QStringLiteral("at %1 bit/s").arg(baud)) : "with no line delay", rounds);
    for (Transport t : transports) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        LinkTrace inMemory(QStringLiteral("bench"));
        LinkTrace toFile(QStringLiteral("bench"));
        if (!toFile.startFile(path)) {
            std::printf("%-14s cannot write %s\n", name(t), qPrintable(path));
            continue;
        }
        Bench none(t, preset, baud);
        Bench memory(t, preset, baud, &inMemory);
        Bench file(t, preset, baud, &toFile);
        Bench *benches[3] = {&none, &memory, &file};
        double wall[3] = {1e99, 1e99, 1e99};
        double cpu[3] = {1e99, 1e99, 1e99};
        bool ok = none.ready() && memory.ready() && file.ready();
        for (int round = 0; ok && round < rounds; ++round) {
            for (int i = 0; i < 3 && ok; ++i) {
                const Figures f = benches[i]->download();
                ok = f.ok;
                wall[i] = std::min(wall[i], f.ms);
                cpu[i] = std::min(cpu[i], f.cpuMs);
            }
        }
        toFile.stopFile();
        if (!ok) {
            std::printf("%-14s cannot run\n", name(t));
            continue;
        }
        const auto change = [](double with, double without) { return 100.0 * (with - without) / without; };
        std::printf("%-14s no trace %8.1f / %6.1f  in memory %8.1f (%+5.1f%%) / %6.1f (%+5.1f%%)"
                    "  to a file %8.1f (%+5.1f%%) / %6.1f (%+5.1f%%)  %lld B of trace a download\n",
                    name(t), wall[0], cpu[0], wall[1], change(wall[1], wall[0]), cpu[1], change(cpu[1], cpu[0]), wall[2],
                    change(wall[2], wall[0]), cpu[2], change(cpu[2], cpu[0]),
                    static_cast<long long>(QFileInfo(path).size() / rounds));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const bool pacedOnly = app.arguments().contains(QStringLiteral("--paced-only"));
    const bool traceOnly = app.arguments().contains(QStringLiteral("--trace-only"));
    const auto preset = SimPresets::largest(QStringLiteral(TAVREL_DATA_DIR));
    if (!preset) {
        std::fprintf(stderr, "no receiver type in %s\n", TAVREL_DATA_DIR);
        return 1;
    }
    std::printf("largest memory: %s, %d records of %d bytes = %d bytes, erase block %d\n\n", qPrintable(preset->typeId),
                preset->recordCount, preset->recordLength, preset->memorySize(), preset->eraseBlock);

    const QList<Transport> all = {Transport::Tcp, Transport::Logger, Transport::WakeUp, Transport::Dump};
    if (traceOnly) {
        traceComparison(*preset, 0, 15, all);
        if (!quick)
            traceComparison(*preset, 9600, 1, {Transport::WakeUp});
        return 0;
    }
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
    if (!pacedOnly)
        traceComparison(*preset, 0, 15, all);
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
    traceComparison(*preset, baud, 1, {Transport::WakeUp});
    return 0;
}
