// Figures for the data core with a full memory of the longest record type:
// open, save, decode, encode, file view ordering per column kind and the
// spreadsheet export of the file view, at N and 2N records to show the growth.

#include "model/datafile.h"
#include "model/heapreuse.h"
#include "model/recordcodec.h"
#include "model/relayfunctions.h"
#include "model/rxdefinitions.h"
#include "sylk/sylkwriter.h"
#include "views/columnkind.h"
#include "views/fileviewlayout.h"
#include "views/fileviewsort.h"
#include "views/gridexport.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Directory fixed at build time through the TAVREL_DATA_DIR macro; Rx.def and RxFncUS.def are read
// from it.
const QString kDataDir = QStringLiteral(TAVREL_DATA_DIR);

// Processor time of the process in milliseconds, its helper threads included:
// what the work costs when the machine is shared (wall time is what the goals
// are set in).
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are joined into milliseconds: 1 s and 500000 ns give 1000.5 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Both values are medians in milliseconds, picked independently, so the wall and processor figures
// may come from different runs.
struct Time {
    double wall = 0;
    double cpu = 0;
};

// Median wall and processor time of a few runs, in milliseconds.
Time measureBoth(const std::function<void()> &work, int runs = 5)
{
    QList<double> times;
    QList<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double c0 = processCpuMs();
        work();
        // Wall time stops before the wait for the thread pool, so background freeing is left out
        // of the wall figure but is counted in the processor figure, which is read after the wait.
        times.append(double(timer.nsecsElapsed()) / 1e6);
        // What a run hands to the background (a replaced file being freed) ends
        // before the next begins, as it does between a user's commands.
        QThreadPool::globalInstance()->waitForDone();
        cpu.append(processCpuMs() - c0);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // With 5 runs, index 2 of each sorted list is the middle value; an even count would take the
    // upper of the two middle values, and runs below 1 would make at() go out of range.
    return {times.at(times.size() / 2), cpu.at(cpu.size() / 2)};
}

double measure(const std::function<void()> &work, int runs = 5)
{
    // Keeps only the wall median and drops the processor time.
    return measureBoth(work, runs).wall;
}

// The type with the longest record in Rx.def.
QString longestType()
{
    // best stays empty if no type loads or none has a non-empty pattern; because the comparison is
    // strict, a tie keeps the type found first.
    QString best;
    qsizetype length = 0;
    // The type list gives only ids, so each type is loaded fully just to learn the length of its
    // empty pattern, and Rx.def is read once per type.
    for (const ReceiverTypeEntry &type : RxDefinitions::readTypeList(kDataDir + QStringLiteral("/Rx.def")).types) {
        ReceiverType device;
        if (RxDefinitions::loadForDataFile(kDataDir + QStringLiteral("/Rx.def"), type.typeId, device).ok()
            && device.emptyPattern.size() > length) {
            length = device.emptyPattern.size();
            best = type.typeId;
        }
    }
    return best;
}

// Results for one record count: open, save and export hold wall and processor times, the rest hold
// wall time only; sorts pairs each column kind with its median, in the order of the kinds in run.
struct Figures {
    Time open, save, exportXls;
    qint64 dataBytes = 0, exportBytes = 0;
    double decode = 0, encode = 0;
    QList<std::pair<int, double>> sorts;
};

// Each step works on what the one before it produced: decode uses the memory image from the last
// open run, and encode, the sorts and the export use the decoded list.
Figures run(const QString &typeId, int count, const QString &dir)
{
    Figures f;
    ReceiverMemory memory;
    RxDefinitions::loadForDataFile(kDataDir + QStringLiteral("/Rx.def"), typeId, memory.receiverType);
    // The record count is set before the list is made, so the list and the saved file hold count
    // records.
    memory.receiverType.recordCount = count;
    RelayFunctions functions(kDataDir + QStringLiteral("/RxFncUS.def"));
    functions.load(typeId);

    RecordList list;
    RecordCodec::newRecordList(memory.receiverType, list);
    for (int k = 1; k <= count; ++k) {
        // Records are filled at positions 1 through count.
        UserRecord &r = list[k];
        r.empty = false;
        // Five upper-case hex digits with zero padding: for k = 1, 7919 % 0xFFFFF is 7919, which
        // is 0x1EEF, so the code is "01EEF".
        r.code = QStringLiteral("%1").arg((k * 7919) % 0xFFFFF, 5, 16, QLatin1Char('0')).toUpper();
        r.button = QString::number(k % 9 + 1);
        if (!r.functionCode.isEmpty())
            r.functionCode.back() = QLatin1Char('1' + k % 3);
        for (int i = 0; i < r.timeCode.size(); ++i)
            r.timeCode[i] = QLatin1Char("0123456789ABCDEF"[(k + i) % 16]);
        r.user1 = QStringLiteral("Gate %1").arg(k % 500);
        r.user2 = QStringLiteral("Apartment %1, floor %2").arg(k).arg(k % 12);
        // Every record carries letters outside ASCII in this field.
        r.user3 = QStringLiteral("Čermák Žofie");
        r.userId = k;
        r.txType = QStringLiteral("Keyfob %1 buttons").arg(k % 4 + 1);
        r.codePrefix = QStringLiteral("C%1").arg(k % 4 + 1);
    }
    const QString file = dir + QStringLiteral("/bench.tvd");
    // Each of the five runs overwrites the same file, so dataBytes is the size of the last one
    // written.
    f.save = measureBoth([&] { DataFile::write(file, memory, list); });
    f.dataBytes = QFileInfo(file).size();

    DataFile::ReadResult read;
    // read is replaced on each run, and the last result is the one decoded below.
    f.open = measureBoth([&] { read = DataFile::read(file, kDataDir + QStringLiteral("/Rx.def"), false, ReceiverType()); });
    if (!read.ok) {
        std::fprintf(stderr, "reading the benchmark file failed\n");
        return f;
    }
    RecordList decoded;
    f.decode = measure([&] { RecordCodec::decode(read.memory.receiverType, read.memory.memoryImage, decoded); });
    QString upload;
    f.encode = measure([&] { RecordCodec::encode(read.memory.receiverType, decoded, upload); });

    const auto cells = std::make_shared<const RecordCells>(functions, typeId, memory.receiverType.relayCount);
    for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 41}) {
        // The last argument follows the kind's parity: true for 0, 2, 4, 6 and 8, false for 1, 3,
        // 5, 7, 21 and 41.
        f.sorts.append({kind, measure([&] { FileViewSort::rowOrder(decoded, *cells, kind, kind % 2 == 0); })});
    }

    const FileViewLayout defaults = functions.perRelay() ? FileViewLayout::defaultMulti() : FileViewLayout::defaultSingle();
    const QList<int> kinds = FileViewLayout::fromSettings(defaults.columns(), functions.singleRelay, 5).shownKinds();
    QStringList headers;
    for (const int kind : kinds)
        headers.append(RecordCells::fileHeader(kind, QStringList(310, QStringLiteral("T")), {}));
    RecordTableModel view(RecordTableModel::Kind::File, decoded);
    view.fillFile(cells, kinds, headers, 1, true);
    f.exportXls = measureBoth([&] {
        // The writer is created inside the run, so every run writes a new file at the same path,
        // and finish() completes it before its size is read.
        SylkWriter writer(dir + QStringLiteral("/bench.xls"));
        GridExport::writeRecordView(writer, view);
        writer.finish();
    });
    f.exportBytes = QFileInfo(dir + QStringLiteral("/bench.xls")).size();
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    // Called first, before the Qt application allocates anything.
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    // The directory and the bench files in it are removed when it goes out of scope at exit.
    QTemporaryDir dir;
    const QString typeId = longestType();
    // Roughly double, so a ratio near 2 (9999 / 4999 ≈ 2.0) in the table means linear growth.
    const int full = 9999;
    const int half = 4999;
    std::printf("record type %s, median of 5 runs, milliseconds (processor time of the process in brackets)\n",
                qPrintable(typeId));
    // Both runs write to the same paths, and the second run overwrites the first run's files.
    const Figures a = run(typeId, half, dir.path());
    const Figures b = run(typeId, full, dir.path());
    std::printf("%-28s %10s %10s %8s\n", "operation", "4999 rec", "9999 rec", "ratio");
    const auto row = [](const char *name, double x, double y) {
        // Ratio of the larger count to the smaller: 10 ms and 21 ms print 2.10; a zero first
        // figure prints 0 instead of dividing.
        std::printf("%-28s %10.2f %10.2f %8.2f\n", name, x, y, x > 0 ? y / x : 0.0);
    };
    const auto timed = [](const char *name, Time x, Time y) {
        std::printf("%-28s %10.2f %10.2f %8.2f   (%.2f, %.2f)\n", name, x.wall, y.wall, x.wall > 0 ? y.wall / x.wall : 0.0,
                    x.cpu, y.cpu);
    };
    timed("open (read + decode)", a.open, b.open);
    timed("save (encode + write + sync)", a.save, b.save);
    row("decode", a.decode, b.decode);
    row("encode", a.encode, b.encode);
    // Both runs fill sorts from the same kind list in the same order, so entry i of a and of b
    // belong to the same kind.
    for (qsizetype i = 0; i < a.sorts.size(); ++i) {
        const QByteArray name = "file view order, kind " + QByteArray::number(a.sorts.at(i).first);
        row(name.constData(), a.sorts.at(i).second, b.sorts.at(i).second);
    }
    timed("SYLK export of file view", a.exportXls, b.exportXls);
    std::printf("file sizes, bytes: data file %lld / %lld, export %lld / %lld\n", a.dataBytes, b.dataBytes,
                a.exportBytes, b.exportBytes);
    return 0;
}
