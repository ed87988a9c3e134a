#include "cli/offlinecommands.h"

#include "cli/clioutput.h"
#include "model/datafile.h"
#include "model/trxfnc.h"
#include "shell/gridexport.h"
#include "shell/settingsfile.h"
#include "sylk/sylkerror.h"
#include "sylk/tfreeexcels.h"
#include "views/columnkind.h"
#include "views/fileviewlayout.h"
#include "views/recordcells.h"
#include "views/recordtablemodel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace OfflineCommands {

namespace {

// A data file opened for the offline subcommands, with its relay functions.
struct OpenedFile {
    DataFile::ReadResult data;
    TRxFnc functions;
};

// Reads the file and the relay functions of its type; prints the failure and returns false.
bool open(const QString &path, const CliContext &context, OpenedFile &file)
{
    file.data = DataFile::read(path, context.paths.rxDef(), false, TDevice());
    if (!file.data.ok) {
        Cli::printError(file.data.message.text(context.texts));
        return false;
    }
    if (!file.data.warning.isNull())
        Cli::printError(file.data.warning.text(context.texts));
    file.functions = TRxFnc(context.relayFunctionFile);
    const TRxFnc::LoadResult loaded = file.functions.load(file.data.memory.Device.TypeId);
    if (!loaded.ok) {
        Cli::printError(loaded.message.text(context.texts));
        return false;
    }
    return true;
}

QJsonObject recordObject(const TData &record, const RecordCells &cells, int perRelayCount)
{
    QJsonObject o;
    o.insert(QStringLiteral("position"), record.Position);
    o.insert(QStringLiteral("serial"), cells.fileCell(record, ColumnKind::Serial));
    o.insert(QStringLiteral("txType"), record.TxType);
    o.insert(QStringLiteral("button"), record.Button);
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
    o.insert(QStringLiteral("userId"), record.UserID);
    o.insert(QStringLiteral("user1"), record.User1);
    o.insert(QStringLiteral("user2"), record.User2);
    o.insert(QStringLiteral("user3"), record.User3);
    o.insert(QStringLiteral("user4"), record.User4);
    return o;
}

int show(const QStringList &args, const CliContext &context)
{
    if (args.size() != 1)
        return Cli::usage(QStringLiteral("show FILE.tvd"));
    OpenedFile file;
    if (!open(args.first(), context, file))
        return CliExit::FileError;
    const TDevice &device = file.data.memory.Device;
    const RecordCells cells(file.functions, device.TypeId, device.RelayCount);
    const int perRelay = file.functions.perRelay() ? std::min(file.functions.SingleRelay, ColumnKind::MaxRelays) : 0;
    QJsonArray rows;
    for (qsizetype k = 1; k < file.data.records.size(); ++k) {
        if (!file.data.records.at(k).Empty)
            rows.append(recordObject(file.data.records.at(k), cells, perRelay));
    }
    Cli::printJson(rows);
    return CliExit::Success;
}

int exportFile(const QStringList &args, const CliContext &context)
{
    QString input;
    QString output;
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
    OpenedFile file;
    if (!open(input, context, file))
        return CliExit::FileError;

    // The file view as the settings lay it out: column order, shown user fields and sort state.
    const SettingsFile settingsFile(context.paths.settingsFile());
    const TavrelSettings settings = settingsFile.load();
    const GridConfig grid = settingsFile.loadGridConfig();
    const bool multi = file.functions.perRelay();
    const FileViewLayout layout = FileViewLayout::fromSettings(multi ? grid.UserMulti : grid.UserSingle,
                                                               file.functions.SingleRelay, grid.visibleUserFields(multi));
    const QList<int> kinds = layout.kinds().mid(0, layout.shownCount());

    const UserLabels labels = context.userLabels;
    const QStringList labelList(labels.begin(), labels.end());
    QStringList headers;
    for (const int kind : kinds)
        headers.append(RecordCells::fileHeader(kind, context.texts, labelList));

    const TDevice &device = file.data.memory.Device;
    auto cells = std::make_shared<const RecordCells>(file.functions, device.TypeId, device.RelayCount);
    RecordTableModel view(RecordTableModel::Kind::File, file.data.records);
    view.fillFile(cells, kinds, headers, multi ? settings.SortColMulti : settings.SortColSingle,
                  multi ? settings.SortUpMulti : settings.SortUpSingle);
    try {
        TFreeExcelS writer(output);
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

int run(const QString &name, const QStringList &args, const CliContext &context)
{
    return name == QStringLiteral("show") ? show(args, context) : exportFile(args, context);
}

} // namespace OfflineCommands
