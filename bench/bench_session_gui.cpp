// The Download command of the main window against the simulated receiver of
// the largest shipped type: the time from the command to the refreshed memory
// view, first with no line delay (what the program itself costs), then with
// the simulator pacing every byte at 9600 bit/s on a pseudo-terminal, against
// the time the bytes need on the wire. The same steps without the window
// (link open, receiver check, transfer worker, record decoder) run beside it.
// Prints figures; it never fails on timing.
//
// usage: bench_session_gui [--quick]   (--quick: no 9600 bit/s run)
#include "link/receiverlink.h"
#include "link/serialportmap.h"
#include "model/apppaths.h"
#include "model/recordcodec.h"
#include "protocol/receiversession.h"
#include "protocol/transferworker.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "sim/simpresets.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPort = 32;
// What the link must wait after opening a serial port: DTR low, then the receiver settles.
constexpr double kSerialOpenPauseMs = 10 + ReceiverLink::kSettleMs;

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + 1) % 0xF0); // never FF: every record counts as used
    return bytes;
}

struct Figures {
    bool ok = false;
    double ms = 0;
    double openMs = 0;
    ReceiverLink::Counters counters;
};

constexpr int kRuns = 5;

Figures best(const Figures &a, const Figures &b)
{
    if (!a.ok || !b.ok)
        return a.ok ? b : a;
    return b.ms < a.ms ? b : a;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

class Rig final
{
public:
    Rig(const SimPreset &preset, bool tcp, int baud)
        : m_receiver(preset)
    {
        for (const QString &name : {QStringLiteral("Rx.def"), QStringLiteral("Tx.def"), QStringLiteral("RxFncUS.def"),
                                    QStringLiteral("RxFncCZ.def"), QStringLiteral("US.lng"), QStringLiteral("CZ.lng")})
            QFile::copy(QDir(QStringLiteral(TAVREL_DATA_DIR)).filePath(name), m_folder.filePath(name));
        m_receiver.setMemory(preset.memoryStart, pattern(preset.memorySize()));
        m_receiver.setSleepAfterMs(0);
        QByteArray ini = "[Setup]\r\nWelcome=0\r\nBackup=0\r\n";
        if (tcp) {
            m_server = std::make_unique<SimTcpServer>(m_receiver, QHostAddress(QHostAddress::LocalHost), 0);
            ini += "ConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + QByteArray::number(m_server->port()) + "\r\n";
        } else {
            m_pty = std::make_unique<SimPty>(m_receiver);
            ini += "ConnectionType=0\r\nComNumber=" + QByteArray::number(kPort) + "\r\nComSpeed=9600\r\n[SerialPorts]\r\nCOM"
                + QByteArray::number(kPort) + "=" + m_pty->slavePath().toLocal8Bit() + "\r\n";
        }
        QFile file(m_folder.filePath(QStringLiteral("Tavrel.ini")));
        m_ready = file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
        file.close();
        m_tcp = tcp;
        m_baud = baud;
    }

    bool ready() const { return m_ready; }

    // Logs in (not timed), then times the Download command until the memory view shows the records.
    Figures window()
    {
        Figures f;
        MainWindow window{AppPaths(m_folder.path()), {}};
        window.show();
        window.actions().loginAction->trigger();
        if (!window.context().state.document.loggedIn)
            return f;
        m_receiver.setBaudRate(m_baud);
        ReceiverLink &link = window.context().link;
        link.resetCounters();
        QElapsedTimer timer;
        timer.start();
        window.actions().downloadAction->trigger();
        QCoreApplication::processEvents(); // the view is drawn
        f.ms = msSince(timer);
        f.counters = link.counters();
        const int rows = window.views().memoryModel()->rowCount();
        f.ok = window.context().state.document.downloaded && rows == m_receiver.preset().recordCount;
        m_receiver.setBaudRate(0);
        window.close();
        return f;
    }

    // The same steps on the core objects alone.
    Figures core()
    {
        Figures f;
        ReceiverLink link;
        link.connectionType = m_tcp ? 1 : 0;
        link.portNumber = kPort;
        link.baudRate = 9600;
        link.ipAddress = QStringLiteral("127.0.0.1");
        link.ipPort = m_server ? QString::number(m_server->port()) : QString();
        ReceiverSession rx(link, AppPaths(m_folder.path()));
        if (!rx.open())
            return f;
        link.close();
        m_receiver.setBaudRate(m_baud);
        link.resetCounters();
        QElapsedTimer timer;
        timer.start();
        bool ok = link.open();
        f.openMs = msSince(timer);
        ok = ok && rx.verifyPassword() && rx.worker->download();
        RecordList records;
        ok = ok && RecordCodec::decode(rx.receiverType, rx.memoryImage, records);
        link.close();
        f.ms = msSince(timer);
        f.counters = link.counters();
        f.ok = ok && records.size() == m_receiver.preset().recordCount + 1;
        m_receiver.setBaudRate(0);
        return f;
    }

private:
    QTemporaryDir m_folder;
    SimReceiver m_receiver;
    std::unique_ptr<SimTcpServer> m_server;
    std::unique_ptr<SimPty> m_pty;
    bool m_ready = false;
    bool m_tcp = false;
    int m_baud = 0;
};

// Each direction is a line of its own, so the busier one bounds the time; per
// round trip the first reply byte waits for the first request byte to cross,
// and in the wake-up mode the record waits for the "U" answer.
double wireBoundMs(const ReceiverLink::Counters &c, int baud)
{
    const double byteMs = 10.0 * 1000.0 / baud;
    return (double(qMax(c.bytesOut, c.bytesIn)) + double(c.attempts) * 2) * byteMs;
}

void printNoDelay(const char *transport, const Figures &window, const Figures &core)
{
    std::printf("%-12s %-4s Download command to refreshed memory view %8.1f ms;  same steps without the window %8.1f ms"
                " (link open %.1f ms);  window adds %+.1f ms\n",
                transport, window.ok && core.ok ? "ok" : "FAIL", window.ms, core.ms, core.openMs, window.ms - core.ms);
}

void printPaced(const Figures &window, const Figures &core, int baud)
{
    const double wire = wireBoundMs(window.counters, baud);
    const double bound = wire + kSerialOpenPauseMs;
    std::printf("pty wake-up  %-4s Download command to refreshed memory view %8.0f ms\n", window.ok && core.ok ? "ok" : "FAIL",
                window.ms);
    std::printf("             wire bound %.0f ms (%llu B out, %llu B in, %llu round trips) + %.0f ms the link waits after"
                " opening the port = %.0f ms\n",
                wire, static_cast<unsigned long long>(window.counters.bytesOut),
                static_cast<unsigned long long>(window.counters.bytesIn),
                static_cast<unsigned long long>(window.counters.attempts), kSerialOpenPauseMs, bound);
    std::printf("             ratio %.3f;  without the port's opening pause %.3f\n", window.ms / bound,
                (window.ms - kSerialOpenPauseMs) / wire);
    std::printf("             same steps without the window %.0f ms (ratio %.3f);  window adds %+.0f ms (%+.2f %%)\n", core.ms,
                core.ms / (wireBoundMs(core.counters, baud) + kSerialOpenPauseMs), window.ms - core.ms,
                100.0 * (window.ms - core.ms) / core.ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const auto preset = SimPresets::largest(QStringLiteral(TAVREL_DATA_DIR));
    if (!preset) {
        std::fprintf(stderr, "no receiver type in %s\n", TAVREL_DATA_DIR);
        return 1;
    }
    std::printf("largest memory: %s, %d records of %d bytes = %d bytes\n\n", qPrintable(preset->typeId), preset->recordCount,
                preset->recordLength, preset->memorySize());

    // A shared machine disturbs single runs: the best of several counts.
    std::printf("no line delay (best of %d runs)\n", kRuns);
    for (const bool tcp : {false, true}) {
        Rig rig(*preset, tcp, 0);
        if (!rig.ready()) {
            std::printf("%s cannot start\n", tcp ? "tcp" : "pty wake-up");
            continue;
        }
        Figures window = rig.window();
        Figures core = rig.core();
        for (int run = 1; run < kRuns; ++run) {
            window = best(window, rig.window());
            core = best(core, rig.core());
        }
        printNoDelay(tcp ? "tcp" : "pty wake-up", window, core);
    }
    if (quick)
        return 0;

    const int baud = 9600;
    std::printf("\nsimulator at %d bit/s\n", baud);
    Rig rig(*preset, false, baud);
    const Figures window = rig.window();
    printPaced(window, rig.core(), baud);
    return 0;
}
