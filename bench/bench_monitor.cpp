// Figures for the monitoring core: one reception against 1,000 messages of 10
// events each (the worst case tries every button strength and matches nothing),
// and loading and saving such a monitoring file.

#include "model/heapreuse.h"
#include "monitor/monitor.h"
#include "monitor/monitorfile.h"
#include "monitor/monitorreception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Median wall time of a few runs, in milliseconds.
double measure(const std::function<void()> &work, int runs = 21)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

QString serialOf(int n)
{
    return QStringLiteral("C%1").arg(n, 6, 16, QLatin1Char('0')).toUpper();
}

// Every message has 8 activating and 2 deactivating events of its own transmitters.
QList<MonitorMessage> messages(int count)
{
    QList<MonitorMessage> out;
    for (int i = 0; i < count; ++i) {
        MonitorMessage m;
        m.number = i + 1;
        m.text = QStringLiteral("Message %1").arg(i + 1);
        m.colour = i % 7;
        m.window = true;
        for (int k = 0; k < 10; ++k) {
            MonitorEvent e{serialOf(i * 10 + k), QString::number(1 + k % 8, 16).toUpper(), {}};
            (k < 8 ? m.activating : m.deactivating).append(e);
        }
        out.append(m);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    const int count = 1000;
    const QList<MonitorMessage> list = messages(count);
    MonitorReception reception(list);
    reception.setWorkArea(QRect(0, 0, 1920, 1080));
    reception.start(QStringLiteral("alarm"));
    const QDateTime now = QDateTime::currentDateTime();

    // No definition knows the transmitter: all four strengths are tried over every event.
    const double miss = measure([&] { reception.receive(QStringLiteral("CFFFFFF"), QStringLiteral("1"), now); });
    // The last message's exact button: found at the first strength.
    const QString last = serialOf(count * 10 - 3);
    const double exact = measure([&] { reception.receive(last, QStringLiteral("8"), now); });
    // A partial button match of the last message: three strengths find nothing first.
    const double partial = measure([&] { reception.receive(last, QStringLiteral("F"), now); });
    // Activating and clearing half the messages, one reception each.
    const double cycle = measure(
        [&] {
            for (int i = 0; i < count; i += 2) {
                reception.receive(serialOf(i * 10), QStringLiteral("1"), now);
                reception.receive(serialOf(i * 10 + 8), QStringLiteral("1"), now);
            }
        },
        3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mon"));
    const double save = measure([&] { MonitorFile::write(path, list); }, 5);
    const double load = measure(
        [&] {
            Monitor monitor;
            monitor.setFileName(path);
            monitor.load();
        },
        5);

    std::printf("monitoring: %d messages x 10 events\n", count);
    std::printf("  reception, no match (4 strengths)   %8.3f ms   (goal < 5 ms)\n", miss);
    std::printf("  reception, exact match              %8.3f ms\n", exact);
    std::printf("  reception, partial match            %8.3f ms\n", partial);
    std::printf("  %d receptions activating/clearing %8.3f ms   (%.3f ms each)\n", count, cycle, cycle / count);
    std::printf("  save file                           %8.3f ms\n", save);
    std::printf("  load file                           %8.3f ms\n", load);
    return 0;
}
