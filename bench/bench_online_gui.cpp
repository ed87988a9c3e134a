// Figures for online mode in the main window against a simulated receiver on
// loopback: the time from the announcement byte to the refreshed last-Tx
// panel, less the fixed 500 ms before the poll, and to the end of the event's
// handling (history and battery list stored), with a short history and with
// one of 99,999 entries.

#include "model/heapreuse.h"
#include "online/batterylist.h"
#include "online/eventlistfile.h"
#include "online/gui/onlineevents.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "sim/simdatafileimage.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Starts the main window offscreen against a simulated receiver on loopback TCP, logs in, switches
// to online mode and injects events one at a time. For each event it records the time to the panel
// refresh and to the end of the event's handling, both less the poll delay. run builds everything
// afresh in its own temporary directory: copied definition files, a writable sample loaded into
// the simulator's memory, an optional prebuilt history and an ini pointing at the server. waitFor
// lets each step wait on a signal with a time limit. main runs this with no history and with
// 99,999 entries.
const QString kDataDir = QStringLiteral(TAVREL_DATA_DIR);
// Three serials rotate over these events.
constexpr int kEvents = 25;

// Runs the event loop until done() holds, checked whenever signal of sender
// fires, or until ms have passed.
template <typename Sender, typename Signal>
bool waitFor(const Sender *sender, Signal signal, const std::function<bool()> &done, int ms)
{
    // A condition that already holds needs no loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    deadline.start(ms);
    loop.exec();
    // False here means the deadline ended the loop.
    return done();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // The median of 25 values is the 13th.
    return v.at(v.size() / 2);
}

void run(const char *title, int historyEntries)
{
    // A new folder per run, so the full-history run does not see the short run's files.
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-XXXXXX")));
    for (const char *name : {"Rx.def", "Tx.def", "RxFncUS.def", "US.lng", "Sample.tvd"}) {
        const QString n = QString::fromLatin1(name);
        QFile::copy(QDir(kDataDir).filePath(n), QDir(dir.path()).filePath(n));
    }
    const QString sample = QDir(dir.path()).filePath(QStringLiteral("Sample.tvd"));
    // The copy can keep a read-only mode from the source, so owner write is added.
    QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);

    // Dereferenced unchecked: the preset must exist.
    const SimPreset preset = *SimPresets::find(kDataDir, QStringLiteral("RK8-M"));
    SimReceiver receiver(preset);
    // The simulator's memory starts out holding the sample's image at memoryStart.
    receiver.setMemory(preset.memoryStart,
                       SimDataFileImage::read(sample, QDir(kDataDir).filePath(QStringLiteral("Rx.def"))).bytes);
    SimTcpServer server(receiver, QHostAddress(QHostAddress::LocalHost), 0);

    // With 0, the run starts with no History.dat at all.
    if (historyEntries > 0) {
        QByteArray bytes;
        for (int i = 0; i < historyEntries; ++i) {
            HistoryEntry e;
            // Entry i gets i in six hex digits, e.g. 255 gives "C0000FF", so all 99,999 serials
            // are distinct.
            e.serial = QStringLiteral("C%1").arg(i % 0x400000, 6, 16, QLatin1Char('0')).toUpper();
            e.button = QStringLiteral("8");
            e.time = EventListFile::wallTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(-i);
            // User IDs cycle 0 to 49.
            e.user = {i % 50, QStringLiteral("Jiří Novák"), QStringLiteral("Gate"), QStringLiteral("Flat 1"), {}};
            History::appendLine(bytes, e);
        }
        EventListFile::write(QDir(dir.path()).filePath(QStringLiteral("History.dat")), bytes);
    }
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("Tavrel.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return;
    // HistoryLength is at least 100: the short run gets 100, the full run 99,999.
    ini.write("[Setup]\r\nWelcome=0\r\nConnectionType=1\r\nIPAddress=127.0.0.1\r\nIPPort=" + QByteArray::number(server.port())
              + "\r\nHistoryLength=" + QByteArray::number(std::max(100, historyEntries)) + "\r\n");
    ini.close();

    MainWindow window(AppPaths(dir.path()), {sample});
    window.show();
    // Login comes first, then the online toggle.
    window.actions().loginAction->trigger();
    window.actions().onlineAction->trigger();
    OnlineUi &online = window.online();
    if (!waitFor(&online.mode(), &OnlineMode::activeChanged, [&] { return window.context().state.onlineActive; },
                 10000)) {
        std::printf("%s: online mode did not start\n", title);
        return;
    }
    // Printed with the figures: how many entries the window loaded.
    const qsizetype startEntries = online.history().entries().size();
    QElapsedTimer timer;
    QList<double> panel;
    QList<double> handled;
    // Records one time per panelRefreshed, whichever event caused it.
    QObject::connect(&online.events(), &OnlineEvents::panelRefreshed, &window,
                     [&] { panel << double(timer.nsecsElapsed()) / 1e6 - OnlineMode::kPollDelayMs; });
    // Connected after the window's own handler: runs when the event is handled.
    QObject::connect(&online.mode(), &OnlineMode::eventPolled, &window,
                     [&] { handled << double(timer.nsecsElapsed()) / 1e6 - OnlineMode::kPollDelayMs; });
    const char *serials[] = {"C41A2B3", "C22C4D5", "C9FFFFF"};
    for (int i = 0; i < kEvents; ++i) {
        SimEvent e;
        e.serial = QString::fromLatin1(serials[i % 3]);
        e.button = 8;
        // Even-numbered events report low battery.
        e.lowBattery = i % 2 == 0;
        // Every third event uses the third serial and memory position 0xFFFF.
        e.memoryPosition = i % 3 == 2 ? 0xFFFF : 0;
        const qsizetype before = handled.size();
        timer.start();
        receiver.injectEvent(e);
        // The first event not polled within 5 s ends the run, with no figures printed.
        if (!waitFor(&online.mode(), &OnlineMode::eventPolled, [&] { return handled.size() > before; }, 5000)) {
            std::printf("%s: event %d was not polled\n", title, i + 1);
            return;
        }
    }
    std::printf("%s (%lld history entries at the start, %d events): announcement to refreshed panel, "
                "less the %d ms poll delay: median %.2f ms, worst %.2f ms (goal < 10 ms); to the event stored in "
                "history and battery list: median %.2f ms, worst %.2f ms\n",
                title, qlonglong(startEntries), kEvents, OnlineMode::kPollDelayMs, median(panel),
                *std::max_element(panel.begin(), panel.end()), median(handled),
                *std::max_element(handled.begin(), handled.end()));
    // The same action toggles online mode off, and the run waits up to 5 s for it to stop.
    window.actions().onlineAction->trigger();
    waitFor(&online.mode(), &OnlineMode::activeChanged, [&] { return !window.context().state.onlineActive; }, 5000);
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    // Set before QApplication is built, so the window runs without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    run("short history", 0);
    run("full history", 99999);
    return 0;
}
