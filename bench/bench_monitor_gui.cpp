// Time from a polled event to its message window on the screen: the read of
// the event block from the simulated receiver over loopback TCP, decoding,
// matching against the shipped sample monitoring, and the coloured window
// shown and painted. The poll's fixed delay after the announcement is not
// part of the figure. Prints figures; it never fails on timing.
#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "model/heapreuse.h"
#include "monitor/gui/messagewindow.h"
#include "monitor/gui/monitorhost.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/monitor.h"
#include "online/eventdecoding.h"
#include "protocol/receivercommands.h"
#include "protocol/receiversession.h"
#include "settings/languagetable.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>

#include <algorithm>
#include <cstdio>

namespace {

// Directory fixed at build time through the TAVREL_DATA_DIR macro; the receiver preset and
// Sample.mon are read from it.
const QString kDataDir = QStringLiteral(TAVREL_DATA_DIR);

// Online mode is on; nothing else of the main window is needed.
class BenchHost final : public MonitorHost
{
public:
    // Logged in, online and with full rights, so receptions reach the message windows. Other calls
    // do nothing or return empty values, except showMessagesPanel, which sizes the panel to 800 by
    // 400.
    bool ensureLoggedIn() override { return true; }
    bool isOnline() const override { return true; }
    void startOnline() override {}
    void stopOnline() override {}
    bool hasFullRights() const override { return true; }
    void closeProgram() override {}
    void showMessagesPanel(QWidget *panel, bool shown) override
    {
        panel->resize(800, 400);
        panel->setVisible(shown);
    }
    void bringToFront() override {}
    // Fixed work area, in which the message windows are placed.
    QRect workArea() const override { return {0, 0, 1280, 900}; }
    bool pickPageHasRows(int) const override { return false; }
    void showPage(int) override {}
    QList<MonitorEvent> selectedEvents(int) const override { return {}; }
    void holdLastTxAdd(bool) override {}
    QString txDefPath() const override { return {}; }
    std::array<QString, 5> userLabels() const override { return {}; }
    std::array<bool, 5> userFieldsShown() const override { return {}; }
    void requestStatusRefresh() override {}
};

struct Stats {
    double median = 0;
    double worst = 0;
};

// Sorts a copy: the median is the upper middle value (index 25 of 50), the worst is the last
// value; an empty list would make at() fail.
Stats statsOf(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.constLast()};
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QApplication app(argc, argv);
    const std::optional<SimPreset> preset = SimPresets::find(kDataDir, QStringLiteral("RK8-M"));
    if (!preset) {
        std::fprintf(stderr, "no RK8-M in %s\n", TAVREL_DATA_DIR);
        return 1;
    }
    SimReceiver receiver(*preset);
    receiver.setSleepAfterMs(0);
    // Port 0 lets the server choose a port, which is read back for the link.
    SimTcpServer server(receiver, QHostAddress(QHostAddress::LocalHost), 0);
    ReceiverLink link;
    link.connectionType = 1;
    link.ipAddress = QStringLiteral("127.0.0.1");
    link.ipPort = QString::number(server.port());
    ReceiverSession rx(link, AppPaths(kDataDir));
    // The session must be open before readBlock can read the event block.
    if (!rx.open()) {
        std::fprintf(stderr, "the simulated receiver does not answer\n");
        return 1;
    }

    LanguageTable language{AppPaths(kDataDir)};
    language.loadLanguage(QStringLiteral("US"));
    Monitor monitor;
    monitor.setFileName(QDir(kDataDir).filePath(QStringLiteral("Sample.mon")));
    if (!monitor.load().ok) {
        std::fprintf(stderr, "Sample.mon does not load\n");
        return 1;
    }
    BenchHost host;
    QWidget main;
    MonitoringMode mode(monitor, language.texts(), host, nullptr, &main);
    // Monitoring mode is entered once, before any reception, and left at the end.
    mode.enter();

    const auto inject = [&receiver](const char *serial, int button) {
        SimEvent e;
        e.serial = QLatin1String(serial);
        e.button = button;
        // No announcement, so the event is found only by reading the block below.
        e.announce = SimAnnounce::None;
        receiver.injectEvent(e);
    };
    const int runs = 50;
    QList<double> polled;
    QList<double> local;
    for (int i = 0; i < runs; ++i) {
        // Message 1 of the sample: the panic button of flat 1, red and blinking.
        inject("C41A2B3", 1);
        // The timer starts after the event is in the simulator, so the figure runs from the read
        // to the painted window.
        QElapsedTimer timer;
        timer.start();
        QString hex;
        if (!rx.readBlock(QLatin1Char('7'), rx.receiverType.eventAddress, ReceiverCommands::kBlockBytes, hex)) {
            std::fprintf(stderr, "reading the event block failed\n");
            return 1;
        }
        // Splits the figure: polled includes the read, local starts after it.
        const qint64 read = timer.nsecsElapsed();
        const TransmitterEvent event = decodeEvent(hex);
        mode.receive(event.serial, event.button);
        MessageWindow *window = mode.windowOf(0);
        // Lets the queued show and paint happen; grab() then renders the window, and a null image
        // counts as failure.
        QApplication::processEvents();
        if (!window || !window->isVisible() || window->grab().isNull()) {
            std::fprintf(stderr, "no message window\n");
            return 1;
        }
        const qint64 shown = timer.nsecsElapsed();
        polled.append(double(shown) / 1e6);
        local.append(double(shown - read) / 1e6);
        // The reception acknowledges it; the window goes.
        mode.receive(QStringLiteral("D25D7A9"), QStringLiteral("4"));
        QApplication::processEvents();
    }
    const Stats all = statsOf(polled);
    const Stats part = statsOf(local);
    std::printf("polled event -> visible coloured message window, %d runs (platform %s)\n", runs,
                qPrintable(QApplication::platformName()));
    std::printf("  read, decode, match, window shown and painted  median %7.3f ms  worst %7.3f ms  (goal < 20 ms)\n",
                all.median, all.worst);
    std::printf("  of which decode, match, window shown and painted median %7.3f ms  worst %7.3f ms\n", part.median,
                part.worst);
    // Leaves monitoring mode before the application and the windows are destroyed.
    mode.leave();
    return 0;
}
