// The file view with 9,999 records: full view refresh, header-click re-sort,
// scrolling and the resident memory of the program with that file open.
// Prints figures; it never fails on timing. With the argument "start", only
// the start and the memory.
#include "model/apppaths.h"
#include "model/heapreuse.h"
#include "model/textfile.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "views/columnkind.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Rows written to the file, and the count the view must show, else main exits with 1.
constexpr int kRecords = 9999;

// A data file of the 8-relay receiver type with every position in use.
bool writeBigFile(const QString &path)
{
    // A fixed seed gives the same file on every run, so figures compare across runs.
    QRandomGenerator random(20261215);
    // Returns the given number of random upper-case hex digits.
    const auto hex = [&random](int digits) {
        QString text;
        for (int i = 0; i < digits; ++i)
            text += QString::number(random.bounded(16), 16).toUpper();
        return text;
    };
    QString image;
    // Each record takes 16 characters: 0, function, button, five code digits, two mask digits,
    // four time digits and 00.
    image.reserve(kRecords * 16);
    QStringList comments;
    const QStringList names = {QStringLiteral("Gate"), QStringLiteral("Garage door"), QStringLiteral("Light"),
                               QStringLiteral("Barrier"), QStringLiteral("Pump")};
    // bounded's upper end is exclusive: function 1 to 3, button 1 to 8, mask 1 to 255 padded to
    // two digits.
    for (int p = 1; p <= kRecords; ++p) {
        // Function 1-3, a button, the code, a relay mask and a time.
        image += QStringLiteral("0") + QString::number(random.bounded(1, 4)) + QString::number(random.bounded(1, 9))
            + hex(5) + QStringLiteral("%1").arg(random.bounded(1, 256), 2, 16, QLatin1Char('0')).toUpper() + hex(4)
            + QStringLiteral("00");
        // Two comment lines per record. The first starts with the position padded on the right to
        // four characters, so 7 becomes 7 and three spaces, followed by fields split by #.
        comments << QStringLiteral("%1").arg(p, -4) + QString::number(random.bounded(1, 500)) + QLatin1Char('#')
                + QStringLiteral("Owner %1#").arg(random.bounded(1, 3000)) + names.at(random.bounded(names.size()))
                + QStringLiteral("#Flat %1##").arg(random.bounded(1, 200));
        comments << QStringLiteral("C4 Keyfob 4 buttons");
    }
    // Type name, record count, the whole memory image on one line, then all comment lines.
    QStringList lines = {QStringLiteral("RK8-M"), QString::number(kRecords), image};
    lines << comments;
    return TextFile::write(path, lines);
}

// Reads VmRSS in kB from the Linux process status file; returns -1 where that file cannot be
// opened or holds no such line.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

// Runs step with its round index and returns the median and the largest time. The median is index
// size/2 after sorting: the sixth of 10, the 26th of 50.
template<typename F>
Figures measure(int rounds, F &&step)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        step(i);
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.last()};
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    // The offscreen platform is used unless the caller names one, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // Copies these definition and language files from the data folder into the temporary folder,
    // which is then given to the window as its folder.
    for (const char *name : {"Rx.def", "Tx.def", "RxFncUS.def", "US.lng"})
        QFile::copy(QDir(QStringLiteral(TAVREL_DATA_DIR)).filePath(QLatin1String(name)), folder.filePath(QLatin1String(name)));
    const QString file = folder.filePath(QStringLiteral("big.tvd"));
    if (!writeBigFile(file)) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    // Taken before the window exists, to compare with the figure once the file is open.
    const long before = residentKilobytes();

    QElapsedTimer openClock;
    openClock.start();
    // Open time covers building the window with the file, showing it and one pass of pending
    // events.
    MainWindow window(AppPaths(folder.path()), {file});
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    const double openMs = openClock.nsecsElapsed() / 1e6;
    RecordViews &views = window.views();
    RecordGrid *grid = views.fileGrid;
    if (views.fileModel()->recordRowCount() != kRecords) {
        std::fprintf(stderr, "the file view shows %d rows\n", views.fileModel()->recordRowCount());
        return 1;
    }
    const long opened = residentKilobytes();
    // "start": the start and the memory only, for a profiler.
    if (app.arguments().contains(QStringLiteral("start"))) {
        std::printf("start and open: %.1f ms, resident memory %ld kB before the window, %ld kB with the file open\n",
                    openMs, before, opened);
        return 0;
    }

    // repaint() paints at once instead of queueing, so painting the grid and its header falls
    // inside each timed step.
    const auto paint = [grid] {
        grid->viewport()->repaint();
        grid->horizontalHeader()->viewport()->repaint();
    };
    const Figures refresh = measure(10, [&](int) {
        window.refreshViews();
        paint();
    });
    const int serial = views.fileColumnOfKind(ColumnKind::Serial);
    const int comment = views.fileColumnOfKind(ColumnKind::User1);
    const Figures sortSerial = measure(10, [&](int) {
        views.sortByColumn(serial);
        paint();
    });
    const Figures sortText = measure(10, [&](int) {
        views.sortByColumn(comment);
        paint();
    });
    QScrollBar *bar = grid->verticalScrollBar();
    const Figures scroll = measure(50, [&](int i) {
        // i*37 mod 50 visits each of the 50 positions once, since 37 and 50 share no factor,
        // jumping around the range: i = 1 gives 37/50 of it, i = 2 gives 24/50.
        bar->setValue(bar->maximum() * (i * 37 % 50) / 50);
        paint();
    });
    const long after = residentKilobytes();

    std::printf("file view with %d records (offscreen)\n", kRecords);
    std::printf("  start and open:          %8.1f ms\n", openMs);
    std::printf("  full view refresh:       %8.1f ms median, %8.1f ms worst (target < 100 ms)\n", refresh.median,
                refresh.worst);
    std::printf("  re-sort, serial header:  %8.1f ms median, %8.1f ms worst (target < 100 ms)\n", sortSerial.median,
                sortSerial.worst);
    std::printf("  re-sort, comment header: %8.1f ms median, %8.1f ms worst (target < 100 ms)\n", sortText.median,
                sortText.worst);
    std::printf("  scroll step and repaint: %8.2f ms median, %8.2f ms worst\n", scroll.median, scroll.worst);
    std::printf("  resident memory: %ld kB before the window, %ld kB with the file open, %ld kB at the end\n", before,
                opened, after);
    // Marks the document saved before the return destroys the window.
    window.context().state.document.fileSaved = true;
    return 0;
}
