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

const QString kDataDir = QStringLiteral(TAVREL_DATA_DIR);

// Processor time of the process in milliseconds, its helper threads included:
// what the work costs when the machine is shared (wall time is what the goals
// are set in).
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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
        times.append(double(timer.nsecsElapsed()) / 1e6);
        // What a run hands to the background (a replaced file being freed) ends
        // before the next begins, as it does between a user's commands.
        QThreadPool::globalInstance()->waitForDone();
        cpu.append(processCpuMs() - c0);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times.at(times.size() / 2), cpu.at(cpu.size() / 2)};
}

// The type with the longest record in Rx.def.
QString longestType()
{
    QString best;
    qsizetype length = 0;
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

// Everything one record count needs, made once: the list, its data file, the
// records read back and the file view over them.
class Workload
{
public:
    Workload(const QString &typeId, int count, const QString &dir)
        : m_typeId(typeId)
        , m_file(dir + QStringLiteral("/bench-%1.tvd").arg(count))
        , m_export(dir + QStringLiteral("/bench-%1.xls").arg(count))
        , m_functions(kDataDir + QStringLiteral("/RxFncUS.def"))
    {
        RxDefinitions::loadForDataFile(kDataDir + QStringLiteral("/Rx.def"), typeId, m_memory.receiverType);
        m_memory.receiverType.recordCount = count;
        m_functions.load(typeId);
        RecordCodec::newRecordList(m_memory.receiverType, m_list);
        for (int k = 1; k <= count; ++k) {
            UserRecord &r = m_list[k];
            r.empty = false;
            r.code = QStringLiteral("%1").arg((k * 7919) % 0xFFFFF, 5, 16, QLatin1Char('0')).toUpper();
            r.button = QString::number(k % 9 + 1);
            if (!r.functionCode.isEmpty())
                r.functionCode.back() = QLatin1Char('1' + k % 3);
            for (int i = 0; i < r.timeCode.size(); ++i)
                r.timeCode[i] = QLatin1Char("0123456789ABCDEF"[(k + i) % 16]);
            r.user1 = QStringLiteral("Gate %1").arg(k % 500);
            r.user2 = QStringLiteral("Apartment %1, floor %2").arg(k).arg(k % 12);
            r.user3 = QStringLiteral("Čermák Žofie");
            r.userId = k;
            r.txType = QStringLiteral("Keyfob %1 buttons").arg(k % 4 + 1);
            r.codePrefix = QStringLiteral("C%1").arg(k % 4 + 1);
        }
    }

    void save() { DataFile::write(m_file, m_memory, m_list); }
    void open() { m_read = DataFile::read(m_file, kDataDir + QStringLiteral("/Rx.def"), false, ReceiverType()); }
    bool opened() const { return m_read.ok; }

    // The records of the opened file, decoded once more for the steps below.
    void prepareViews()
    {
        decode();
        m_cells = std::make_shared<const RecordCells>(m_functions, m_typeId, m_memory.receiverType.relayCount);
        const FileViewLayout defaults =
            m_functions.perRelay() ? FileViewLayout::defaultMulti() : FileViewLayout::defaultSingle();
        const QList<int> kinds = FileViewLayout::fromSettings(defaults.columns(), m_functions.singleRelay, 5).shownKinds();
        QStringList headers;
        for (const int kind : kinds)
            headers.append(RecordCells::fileHeader(kind, QStringList(310, QStringLiteral("T")), {}));
        m_view = std::make_unique<RecordTableModel>(RecordTableModel::Kind::File, m_decoded);
        m_view->fillFile(m_cells, kinds, headers, 1, true);
    }
    void decode() { RecordCodec::decode(m_read.memory.receiverType, m_read.memory.memoryImage, m_decoded); }
    void encode() { RecordCodec::encode(m_read.memory.receiverType, m_decoded, m_upload); }
    void sort(int kind) { FileViewSort::rowOrder(m_decoded, *m_cells, kind, kind % 2 == 0); }
    void exportView()
    {
        SylkWriter writer(m_export);
        GridExport::writeRecordView(writer, *m_view);
        writer.finish();
    }

    qint64 dataBytes() const { return QFileInfo(m_file).size(); }
    qint64 exportBytes() const { return QFileInfo(m_export).size(); }

private:
    QString m_typeId;
    QString m_file;
    QString m_export;
    ReceiverMemory m_memory;
    RelayFunctions m_functions;
    RecordList m_list;
    DataFile::ReadResult m_read;
    RecordList m_decoded;
    QString m_upload;
    std::shared_ptr<const RecordCells> m_cells;
    std::unique_ptr<RecordTableModel> m_view;
};

// The runs of the two record counts alternate, so that a machine whose speed
// changes from moment to moment (a shared one) slows both alike and the ratio
// between them stays true.
std::pair<Time, Time> measurePair(const std::function<void()> &half, const std::function<void()> &full, int runs = 5)
{
    std::pair<QList<double>, QList<double>> wall;
    std::pair<QList<double>, QList<double>> cpu;
    const auto once = [](const std::function<void()> &work, QList<double> &wallTimes, QList<double> &cpuTimes) {
        const Time time = measureBoth(work, 1);
        wallTimes.append(time.wall);
        cpuTimes.append(time.cpu);
    };
    for (int i = 0; i < runs; ++i) {
        once(half, wall.first, cpu.first);
        once(full, wall.second, cpu.second);
    }
    const auto median = [](QList<double> &times) {
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    };
    return {{median(wall.first), median(cpu.first)}, {median(wall.second), median(cpu.second)}};
}

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString typeId = longestType();
    const int full = 9999;
    const int half = 4999;
    std::printf("record type %s, median of 5 runs, the two counts' runs alternating, milliseconds (processor time of "
                "the process in brackets)\n",
                qPrintable(typeId));
    Workload a(typeId, half, dir.path());
    Workload b(typeId, full, dir.path());
    const auto pair = [&a, &b](void (Workload::*step)()) {
        return measurePair([&a, step] { (a.*step)(); }, [&b, step] { (b.*step)(); });
    };
    const auto save = pair(&Workload::save);
    const auto open = pair(&Workload::open);
    if (!a.opened() || !b.opened()) {
        std::fprintf(stderr, "reading the benchmark file failed\n");
        return 1;
    }
    a.prepareViews();
    b.prepareViews();
    const auto decode = pair(&Workload::decode);
    const auto encode = pair(&Workload::encode);
    QList<std::pair<int, std::pair<Time, Time>>> sorts;
    for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 41})
        sorts.append({kind, measurePair([&a, kind] { a.sort(kind); }, [&b, kind] { b.sort(kind); })});
    const auto exportXls = pair(&Workload::exportView);

    std::printf("%-28s %10s %10s %8s\n", "operation", "4999 rec", "9999 rec", "ratio");
    const auto row = [](const char *name, const std::pair<Time, Time> &t) {
        std::printf("%-28s %10.2f %10.2f %8.2f\n", name, t.first.wall, t.second.wall,
                    t.first.wall > 0 ? t.second.wall / t.first.wall : 0.0);
    };
    const auto timed = [](const char *name, const std::pair<Time, Time> &t) {
        std::printf("%-28s %10.2f %10.2f %8.2f   (%.2f, %.2f)\n", name, t.first.wall, t.second.wall,
                    t.first.wall > 0 ? t.second.wall / t.first.wall : 0.0, t.first.cpu, t.second.cpu);
    };
    timed("open (read + decode)", open);
    timed("save (encode + write + sync)", save);
    row("decode", decode);
    row("encode", encode);
    for (const auto &[kind, times] : std::as_const(sorts)) {
        const QByteArray name = "file view order, kind " + QByteArray::number(kind);
        row(name.constData(), times);
    }
    timed("SYLK export of file view", exportXls);
    std::printf("file sizes, bytes: data file %lld / %lld, export %lld / %lld\n", a.dataBytes(), b.dataBytes(),
                a.exportBytes(), b.exportBytes());
    return 0;
}
