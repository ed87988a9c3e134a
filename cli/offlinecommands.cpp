/*
 * Serves the show and export commands on a data file, with no link. Both read the file and its
 * type's relay functions through open, which also refuses a file that carries a warning. show
 * prints every non-empty record as one JSON array. export lays the records out like the file view
 * described by the settings and writes them to a SYLK spreadsheet. Both commands take their cell
 * texts from RecordCells.
 */
#include "cli/offlinecommands.h"

#include "cli/clioutput.h"
#include "model/datafile.h"
#include "model/relayfunctions.h"
#include "model/safefilewriter.h"
#include "settings/settingsfile.h"
#include "sylk/sylkerror.h"
#include "sylk/sylkwriter.h"
#include "views/columnkind.h"
#include "views/fileviewlayout.h"
#include "views/gridexport.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace OfflineCommands {

namespace {

constexpr int kCannotWriteEntry = 80;

// A data file opened for the offline subcommands, with its relay functions.
struct OpenedFile {
    DataFile::ReadResult data;
    RelayFunctions functions;
};

// Reads the file and the relay functions of its type; prints the failure or the
// format warning and returns false.
bool open(const QString &path, const CliContext &context, OpenedFile &file)
{
    file.data = DataFile::read(path, context.paths.rxDef(), false, ReceiverType());
    if (!file.data.ok) {
        Cli::printError(file.data.message.text(context.texts));
        return false;
    }
    // A damaged comment part shifts comments onto other records: a run from a
    // shell stops there instead of handing on what was read.
    if (!file.data.warning.isNull()) {
        Cli::printError(file.data.warning.text(context.texts));
        return false;
    }
    // The relay functions depend on the receiver type stored in the file, so they load only after
    // the file has been read.
    file.functions = RelayFunctions(context.relayFunctionFile);
    const RelayFunctions::LoadResult loaded = file.functions.load(file.data.memory.receiverType.typeId);
    if (!loaded.ok) {
        Cli::printError(loaded.message.text(context.texts));
        return false;
    }
    return true;
}

// Per-relay receivers get function and time arrays with one entry per relay, relay 1 first; for
// example, perRelayCount 4 gives two arrays of 4 cells. Other receivers get single function,
// relays and time fields.
QJsonObject recordObject(const UserRecord &record, const RecordCells &cells, int perRelayCount)
{
    QJsonObject o;
    o.insert(QStringLiteral("position"), record.position);
    o.insert(QStringLiteral("serial"), cells.fileCell(record, ColumnKind::Serial));
    o.insert(QStringLiteral("txType"), record.txType);
    o.insert(QStringLiteral("button"), record.button);
    if (perRelayCount > 0) {
        QJsonArray functions;
        QJsonArray times;
        for (int relay = 1; relay <= perRelayCount; ++relay) {
            functions.append(cells.fileCell(record, ColumnKind::RelayFunctionBase + relay));
            times.append(cells.fileCell(record, ColumnKind::RelayTimeBase + relay));
        }
        o.insert(QStringLiteral("functions"), functions);
        o.insert(QStringLiteral("times"), times);
    } else {
        o.insert(QStringLiteral("function"), cells.fileCell(record, ColumnKind::Function));
        o.insert(QStringLiteral("relays"), cells.fileCell(record, ColumnKind::Relays));
        o.insert(QStringLiteral("time"), cells.fileCell(record, ColumnKind::Time));
    }
    o.insert(QStringLiteral("userId"), record.userId);
    o.insert(QStringLiteral("user1"), record.user1);
    o.insert(QStringLiteral("user2"), record.user2);
    o.insert(QStringLiteral("user3"), record.user3);
    o.insert(QStringLiteral("user4"), record.user4);
    return o;
}

int show(const QStringList &args, const CliContext &context)
{
    if (args.size() != 1)
        return Cli::usage(QStringLiteral("show FILE.tvd"));
    OpenedFile file;
    if (!open(args.first(), context, file))
        return CliExit::FileError;
    const ReceiverType &device = file.data.memory.receiverType;
    const RecordCells cells(file.functions, device.typeId, device.relayCount);
    // perRelay is 0 for single-function types; otherwise singleRelay is capped at
    // ColumnKind::MaxRelays, so no column kind past the last relay column is asked for.
    const int perRelay = file.functions.perRelay() ? std::min(file.functions.singleRelay, ColumnKind::MaxRelays) : 0;
    QJsonArray rows;
    // Records are read from index 1, and empty slots are left out of the array.
    for (qsizetype k = 1; k < file.data.records.size(); ++k) {
        if (!file.data.records.at(k).empty)
            rows.append(recordObject(file.data.records.at(k), cells, perRelay));
    }
    Cli::printJson(rows);
    return CliExit::Success;
}

int exportFile(const QStringList &args, const CliContext &context)
{
    QString input;
    QString output;
    // The arguments may come in any order. A second positional argument, a trailing -o with no
    // value, or any other option is a usage error; a repeated -o keeps the last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("-o") && i + 1 < args.size())
            output = args.at(++i);
        else if (input.isEmpty() && !args.at(i).startsWith(QLatin1Char('-')))
            input = args.at(i);
        else
            return Cli::usage(QStringLiteral("export FILE.tvd -o OUT.xls"));
    }
    if (input.isEmpty() || output.isEmpty())
        return Cli::usage(QStringLiteral("export FILE.tvd -o OUT.xls"));
    // A device, a FIFO or a folder in the target's place is refused before any scratch file is made beside it.
    if (const std::optional<QString> why = SafeFileWriter::refusal(output)) {
        Cli::printError(UserMessage::fromEntry(kCannotWriteEntry, *why).text(context.texts));
        return CliExit::FileError;
    }
    OpenedFile file;
    if (!open(input, context, file))
        return CliExit::FileError;

    // The file view as the settings lay it out: column order, shown user fields and sort state.
    const SettingsFile settingsFile(context.paths.settingsFile());
    const TavrelSettings settings = settingsFile.load();
    const GridConfig grid = settingsFile.loadGridConfig();
    // Single-relay and multi-relay files keep separate column layouts and sort settings, and this
    // file's relay functions choose between them.
    const bool multi = file.functions.perRelay();
    const FileViewLayout layout = FileViewLayout::fromSettings(multi ? grid.multiRelayColumns : grid.singleRelayColumns,
                                                               file.functions.singleRelay, grid.visibleUserFields(multi));
    const QList<int> kinds = layout.shownKinds();

    const UserLabels labels = context.userLabels;
    // The user field labels are copied into a list for fileHeader.
    const QStringList labelList(labels.begin(), labels.end());
    QStringList headers;
    for (const int kind : kinds)
        headers.append(RecordCells::fileHeader(kind, context.texts, labelList));

    const ReceiverType &device = file.data.memory.receiverType;
    auto cells = std::make_shared<const RecordCells>(file.functions, device.typeId, device.relayCount);
    RecordTableModel view(RecordTableModel::Kind::File, file.data.records);
    view.fillFile(cells, kinds, headers, multi ? settings.sortColumnMulti : settings.sortColumnSingle,
                  multi ? settings.sortAscendingMulti : settings.sortAscendingSingle);
    // Any SylkError thrown while the writer is created, filled or finished becomes a file error
    // carrying its message.
    try {
        SylkWriter writer(output);
        GridExport::writeRecordView(writer, view);
        writer.finish();
    } catch (const SylkError &error) {
        Cli::printError(error.message());
        return CliExit::FileError;
    }
    return CliExit::Success;
}

} // namespace

bool handles(const QString &name)
{
    return name == QStringLiteral("show") || name == QStringLiteral("export");
}

// Called only after handles, so any name other than show means export.
int run(const QString &name, const QStringList &args, const CliContext &context)
{
    return name == QStringLiteral("show") ? show(args, context) : exportFile(args, context);
}

} // namespace OfflineCommands
