// Figures for online mode: the history at its longest (99,999 entries) sorted
// by each column and one event added including the rewrite of History.dat;
// the battery list sorted with 10,000 entries; and, against the simulated
// receiver, the time from an announcement to the polled event beyond the
// fixed 500 ms delay.

#include "link/receiverlink.h"
#include "model/heapreuse.h"
#include "online/batterylist.h"
#include "online/eventdecoding.h"
#include "online/eventlistfile.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "protocol/receiversession.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Builds a history file of random events in a temporary directory and times its load, a sort by
// each column and single adds. It then builds a battery list the same way and times its sorts and
// one report, and finally starts online mode against a simulated receiver over loopback TCP and
// times each injected event until it is polled. Each figure is a median of a few runs on the wall
// clock, and for the history also on this thread's processor clock. main runs the three parts in
// that order, and the two files share one temporary directory.
const QString kDataDir = QStringLiteral(TAVREL_DATA_DIR);
// setCapacity below is given the same count, so the capacity matches the file as built.
constexpr int kHistoryEntries = 99999;
constexpr int kBatteryEntries = 10000;

// Processor time of this thread in milliseconds: what the work costs when the
// machine is shared (wall time is printed beside it).
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are joined into milliseconds, e.g. 1 s and 500,000 ns give 1000.5
    // ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes the list by value so sorting leaves the caller's list alone, and needs at least one value.
// For an even count it returns the upper middle, e.g. 1, 2, 3, 4 gives index 2, value 3.
double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Wall time only; with the default of 5 runs the result is the third fastest.
double measure(const std::function<void()> &work, int runs = 5)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Names and places as an installation would have them, with many repeats.
UserFields randomUser(QRandomGenerator &g)
{
    // Built once; the repeats come from drawing among six names and four uses.
    static const QStringList names{QStringLiteral("Jiří Novák"), QStringLiteral("Anna Smith"), QStringLiteral("Petr Dvořák"),
                                   QStringLiteral("Mary Brown"), QStringLiteral("Reception"), QStringLiteral("Šárka Černá")};
    static const QStringList uses{QStringLiteral("Gate"), QStringLiteral("Garage door"), QStringLiteral("Hall light"),
                                  QStringLiteral("Barrier")};
    // User ID 0 to 199, flat 0 to 39, fifth field left empty.
    return {int(g.bounded(200)), names.at(int(g.bounded(int(names.size())))), uses.at(int(g.bounded(int(uses.size())))),
            QStringLiteral("Flat %1").arg(g.bounded(40)), {}};
}

QString randomSerial(QRandomGenerator &g)
{
    // 'C' and six upper-case hex digits below 0x400000, e.g. 0x1a2b gives "C001A2B".
    return QStringLiteral("C%1").arg(g.bounded(0x400000), 6, 16, QLatin1Char('0')).toUpper();
}

void historyFigures(const QString &dir)
{
    const QString path = dir + QStringLiteral("/History.dat");
    // A fixed seed gives the same file and the same serials for the adds on every run.
    QRandomGenerator g(1);
    QByteArray bytes;
    const QDateTime t = EventListFile::wallTime(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < kHistoryEntries; ++i) {
        HistoryEntry e;
        e.serial = randomSerial(g);
        // One of 1, 2, 4 or 8, written in hex.
        e.button = QString::number(1 << g.bounded(4), 16).toUpper();
        // About one entry in twenty.
        e.lowBattery = g.bounded(20) == 0;
        // Entry i lies 7i seconds before t, so 99,999 entries span about 8.1 days, newest first.
        e.time = t.addSecs(-i * 7);
        e.user = randomUser(g);
        History::appendLine(bytes, e);
    }
    // Written once, before any timing.
    EventListFile::write(path, bytes);
    std::printf("history: %d entries, %.1f MB file\n", kHistoryEntries, double(bytes.size()) / 1e6);

    // Medians of 5 loads, wall and processor time; prepare runs before each, untimed.
    const auto timeLoads = [](const std::function<void()> &prepare, const std::function<void()> &load) {
        QList<double> wall;
        QList<double> cpu;
        for (int run = 0; run < 5; ++run) {
            prepare();
            QElapsedTimer timer;
            timer.start();
            const double c0 = threadCpuMs();
            load();
            cpu << threadCpuMs() - c0;
            wall << double(timer.nsecsElapsed()) / 1e6;
        }
        // Each median is the third of the five values.
        return std::make_pair(median(wall), median(cpu));
    };
    History history(path);
    history.setCapacity(kHistoryEntries);
    // Nothing is prepared, so every load after the first replaces the list the same object already
    // holds.
    const auto [reload, reloadCpu] = timeLoads([] {}, [&history] { history.load(); });
    // Bytes / 1e3 / ms is MB/s, e.g. 10,000,000 bytes in 20 ms gives 500 MB/s.
    std::printf("  load                          %8.2f ms wall %8.2f ms cpu (%.0f MB/s; goal < 40 ms)\n", reload, reloadCpu,
                double(bytes.size()) / 1e3 / reload);
    // As the window starts: nothing loaded before, so no list to free.
    std::unique_ptr<History> fresh;
    const auto [first, firstCpu] = timeLoads(
        [&] {
            // A new object per run, built outside the timing; the assignment also destroys the
            // previous one there, so its freeing is not timed either.
            fresh = std::make_unique<History>(path);
            fresh->setCapacity(kHistoryEntries);
        },
        [&] { fresh->load(); });
    std::printf("  load at start-up              %8.2f ms wall %8.2f ms cpu (%.0f MB/s)\n", first, firstCpu,
                double(bytes.size()) / 1e3 / first);

    const std::pair<const char *, ListField> columns[] = {
        {"serial", ListField::Serial}, {"button", ListField::Button}, {"time", ListField::Time},
        {"battery", ListField::LowBattery}, {"user ID", ListField::UserId}, {"user 1", ListField::User1},
        {"user 2", ListField::User2}, {"user 3", ListField::User3}, {"user 4", ListField::User4}};
    double worst = 0;
    double worstCpu = 0;
    for (const auto &[name, field] : columns) {
        // Each run starts from the order of the file, newest first.
        QList<double> times;
        QList<double> cpu;
        // Four runs alternate the second argument true, false, true, false; the median of four is
        // the upper middle.
        for (int run = 0; run < 4; ++run) {
            history.load();
            history.setCurrent(500);
            QElapsedTimer timer;
            timer.start();
            const double c0 = threadCpuMs();
            history.sort(field, run % 2 == 0);
            cpu << threadCpuMs() - c0;
            times << double(timer.nsecsElapsed()) / 1e6;
        }
        const double ms = median(times);
        // Wall and processor maxima are kept apart, so they may come from different columns.
        worst = std::max(worst, ms);
        worstCpu = std::max(worstCpu, median(cpu));
        std::printf("  sort by %-8s              %8.2f ms wall %8.2f ms cpu\n", name, ms, median(cpu));
    }
    std::printf("  sort, slowest column          %8.2f ms wall %8.2f ms cpu  (goal < 100 ms)\n", worst, worstCpu);

    // The same empty list is passed to every add.
    const RecordList records;
    // The first add after a load, and after a sort that moved entries: medians of 5.
    for (const bool sorted : {false, true}) {
        QList<double> times;
        QList<double> cpu;
        for (int run = 0; run < 5; ++run) {
            history.load();
            if (sorted)
                history.sort(ListField::User1, run % 2 == 0);
            QElapsedTimer timer;
            timer.start();
            const double c0 = threadCpuMs();
            history.add(randomSerial(g), QStringLiteral("8"), false, records);
            cpu << threadCpuMs() - c0;
            times << double(timer.nsecsElapsed()) / 1e6;
            // Runs after the figure is taken and waits at most kFinishMs, so that wait stays
            // outside the timing and ends before the next load.
            history.store().finish(QDeadlineTimer(ListStore::kFinishMs));
        }
        std::printf("  first add after a %-4s        %8.2f ms wall %8.2f ms cpu  (goal < 30 ms)\n",
                    sorted ? "sort" : "load", median(times), median(cpu));
    }
    QList<double> adds;
    QList<double> addsCpu;
    // Nine adds in a row with no finish between them; the median is the fifth, and the slowest is
    // printed below.
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double c0 = threadCpuMs();
        history.add(randomSerial(g), QStringLiteral("8"), false, records);
        addsCpu << threadCpuMs() - c0;
        adds << double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("  add one event incl. store     %8.2f ms wall %8.2f ms cpu  (goal < 30 ms; file rewritten, synced)\n",
                median(adds), median(addsCpu));
    std::printf("  add, slowest of 9             %8.2f ms wall\n", *std::max_element(adds.begin(), adds.end()));
}

void batteryFigures(const QString &dir)
{
    const QString path = dir + QStringLiteral("/LowBatt.dat");
    // A seed of its own, different from the history's.
    QRandomGenerator g(2);
    QByteArray bytes;
    for (int i = 0; i < kBatteryEntries; ++i) {
        BatteryEntry e;
        e.serial = randomSerial(g);
        // 0 or 1.
        e.state = int(g.bounded(2));
        // Times are spread at random over 30 days, unlike the history's ordered ones.
        e.time = EventListFile::wallTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(g.bounded(86400 * 30));
        e.user = randomUser(g);
        BatteryList::appendLine(bytes, e);
    }
    EventListFile::write(path, bytes);
    BatteryList battery(path);
    std::printf("battery list: %d entries\n", kBatteryEntries);
    double worst = 0;
    // Columns are given by index, 0 to 7.
    for (int column = 0; column < 8; ++column) {
        QList<double> times;
        for (int run = 0; run < 4; ++run) {
            // Reloaded each run, so every sort starts from the file's order.
            battery.load();
            QElapsedTimer timer;
            timer.start();
            battery.sort(column, run % 2 == 0);
            times << double(timer.nsecsElapsed()) / 1e6;
        }
        worst = std::max(worst, median(times));
        std::printf("  sort by column %d incl. store   %8.2f ms\n", column, median(times));
    }
    std::printf("  sort, slowest column          %8.2f ms\n", worst);
    battery.load();
    // The serial is read again at index 17 on each of measure's five runs, so each report names an
    // entry already in the list, whatever order the previous add left behind.
    std::printf("  report of a listed transmitter %7.2f ms   (sort and store included)\n",
                measure([&] { battery.add(battery.entries().at(17).serial, false, {}); }));
}

void pollFigures()
{
    // Without this preset the poll figures are skipped with no output.
    const std::optional<SimPreset> preset = SimPresets::find(kDataDir, QStringLiteral("RK8-M"));
    if (!preset)
        return;
    SimReceiver receiver(*preset);
    // Port 0 lets the server pick a free port, which is read back below.
    SimTcpServer server(receiver, QHostAddress(QStringLiteral("127.0.0.1")), 0);
    ReceiverLink link;
    link.connectionType = 1;
    link.ipAddress = QStringLiteral("127.0.0.1");
    link.ipPort = QString::number(server.port());
    ReceiverSession rx(link, AppPaths(kDataDir));
    // If the session does not open, nothing is printed.
    if (!rx.open())
        return;
    OnlineMode mode(rx);
    QEventLoop loop;
    QObject::connect(&mode, &OnlineMode::activeChanged, &loop, &QEventLoop::quit);
    mode.start();
    // Waits for the first activeChanged, with no time limit.
    loop.exec();
    QElapsedTimer timer;
    QList<double> latencies;
    QObject::connect(&mode, &OnlineMode::eventPolled, &loop, [&] {
        // Elapsed time since injection less the poll delay, e.g. 503.4 ms gives 3.4 ms.
        latencies << double(timer.nsecsElapsed()) / 1e6 - OnlineMode::kPollDelayMs;
        loop.quit();
    });
    // Fifteen identical events, each polled before the next is injected, so they never overlap;
    // the median is the eighth.
    for (int i = 0; i < 15; ++i) {
        SimEvent e;
        e.serial = QStringLiteral("C41A2B3");
        e.button = 8;
        e.memoryPosition = 0;
        // Restarted just before injection, so setup of the event is not counted.
        timer.start();
        receiver.injectEvent(e);
        loop.exec();
    }
    std::printf("online poll (TCP, simulated receiver): announcement to polled event minus 500 ms: median %.2f ms, "
                "worst %.2f ms\n",
                median(latencies), *std::max_element(latencies.begin(), latencies.end()));
    mode.leave();
    QObject::connect(&mode, &OnlineMode::activeChanged, &loop, &QEventLoop::quit);
    // Waits, again with no limit, until the mode reports that it has left before the session is
    // closed.
    loop.exec();
    rx.close();
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    // The folder is made beside the executable from the bench-XXXXXX template and is removed when
    // dir goes out of scope at return.
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-XXXXXX")));
    historyFigures(dir.path());
    batteryFigures(dir.path());
    pollFigures();
    return 0;
}
