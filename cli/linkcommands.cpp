/*
 * Runs the receiver link subcommands of tavrel-cli. run first takes the shared link options, then
 * the command's own options, and rejects anything left over. It checks every argument and local
 * file it can before a LinkSession logs in, so bad input never wakes the receiver. After login it
 * dispatches to one helper per command, which works on the session's ReceiverSession and maps each
 * outcome to a CliExit code. Results go to stdout as JSON, and messages go through the session or
 * to stderr.
 */
#include "cli/linkcommands.h"

#include "cli/clioutput.h"
#include "cli/linkargs.h"
#include "cli/linkevents.h"
#include "cli/linkhistory.h"
#include "cli/linkoptions.h"
#include "cli/linkrelays.h"
#include "cli/linksession.h"
#include "link/linkerror.h"
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/regularfile.h"
#include "model/safefilewriter.h"
#include "protocol/memorydownload.h"
#include "protocol/memoryupload.h"
#include "protocol/receivercommands.h"

#include <QJsonObject>

#include <atomic>

namespace {

using LinkArgs::Taken;

// Indexes into the language table, used through UserMessage::fromEntry and context.texts; failures
// to write and to open share entry 80.
constexpr int kPasswordTooLong = 100;
constexpr int kCannotWriteEntry = 80;
constexpr int kCannotOpenEntry = 80;
constexpr int kNoAnswerEntry = 125;
// Longest new password accepted, counted in QString characters; a longer one stops the command
// before connecting.
constexpr int kMaxPassword = 16;

const QString kLinkSynopsis = QStringLiteral(
    "link options: --tcp HOST:PORT [--logger] | --serial DEVICE [--speed N] [--dump-read]; --password TEXT");

// An empty why prints only the synopsis; a name missing from the table leaves just the link
// synopsis.
int usage(const QString &command, const QString &why = {})
{
    if (!why.isEmpty())
        Cli::printError(command + QStringLiteral(": ") + why);
    static const QHash<QString, QString> synopsis{
        {QStringLiteral("identify"), QStringLiteral("identify")},
        {QStringLiteral("download"), QStringLiteral("download -o OUT.tvd [--comments FILE.tvd]")},
        {QStringLiteral("upload"), QStringLiteral("upload -i IN.tvd")},
        {QStringLiteral("password"), QStringLiteral("password --new TEXT")},
        {QStringLiteral("events"), QStringLiteral("events [--count N] [--seconds S] [--history [--file FILE.tvd]]")},
        {QStringLiteral("relay"), QStringLiteral("relay [--on LIST] [--off LIST] [--pulse LIST] [--time SECONDS]")},
    };
    return Cli::usage(synopsis.value(command) + QStringLiteral(" ") + kLinkSynopsis);
}

// The command's own options, named in `names`, taken out of args; nothing else may remain.
bool takeOwn(QStringList &args, const QStringList &names, QHash<QString, QString> &values)
{
    for (const QString &name : names) {
        QString value;
        const Taken t = LinkArgs::takeValue(args, name, value);
        // Missing, a name with no value or given twice, fails the whole command.
        if (t == Taken::Missing)
            return false;
        if (t == Taken::Value)
            values.insert(name, value);
    }
    // Anything still left, an unknown option or a stray word, makes the command a usage error.
    return args.isEmpty();
}

int identify(LinkSession &session)
{
    const ReceiverType &d = session.rx().receiverType;
    QJsonObject o;
    o.insert(QStringLiteral("typeId"), d.typeId);
    o.insert(QStringLiteral("name"), d.name);
    o.insert(QStringLiteral("memStart"), d.memoryStart);
    o.insert(QStringLiteral("memEnd"), d.memoryEnd);
    o.insert(QStringLiteral("eventAddr"), d.eventAddress);
    o.insert(QStringLiteral("typeIdAddr"), d.typeIdAddress);
    o.insert(QStringLiteral("passwordAddr"), d.passwordAddress);
    o.insert(QStringLiteral("recordCount"), d.recordCount);
    o.insert(QStringLiteral("relayCount"), d.relayCount);
    o.insert(QStringLiteral("eraseBlock"), d.eraseBlock);
    // Only whether a password is set is reported, never its text.
    o.insert(QStringLiteral("hasPassword"), !d.password.isEmpty());
    Cli::printJson(o);
    return CliExit::Success;
}

int download(LinkSession &session, const QString &out, const QString &comments, const CliContext &context)
{
    ReceiverSession &rx = session.rx();
    // The shell has no way to cancel, so the flag stays false and progress is ignored.
    const std::atomic<bool> never{false};
    if (!MemoryDownload(rx, never, [](int) {}).run())
        return session.failed();
    RecordList records;
    // A memory image that does not decode is reported with entry 82, naming Rx.def.
    if (!RecordCodec::decode(rx.receiverType, rx.memoryImage, records)) {
        session.print(UserMessage::fromEntry(82, QStringLiteral("Rx.def")));
        return CliExit::FileError;
    }
    if (!comments.isEmpty()) {
        const DataFile::ImportResult imported =
            DataFile::importComments(comments, context.paths.rxDef(), rx.receiverType, records);
        if (!imported.ok) {
            session.print(imported.message);
            return CliExit::FileError;
        }
        // A warning from the comment import fails the command too, so no data file is written with
        // only part of the comments.
        if (!imported.warning.isNull()) {
            session.print(imported.warning);
            return CliExit::FileError;
        }
    }
    const DataFile::WriteResult written = DataFile::write(out, rx, records);
    if (!written.ok) {
        session.print(written.message);
        return CliExit::FileError;
    }
    return CliExit::Success;
}

int upload(LinkSession &session, const QString &in, const CliContext &context)
{
    ReceiverSession &rx = session.rx();
    DataFile::ReadResult file = DataFile::read(in, context.paths.rxDef(), true, rx.receiverType);
    if (!file.ok) {
        session.print(file.message);
        return CliExit::FileError;
    }
    // Records read past a damaged comment part are not sent to a receiver.
    if (!file.warning.isNull()) {
        session.print(file.warning);
        return CliExit::FileError;
    }
    // Encoding works from the receiver's type but with the used count read from the file.
    rx.receiverType.usedCount = file.memory.receiverType.usedCount;
    if (!RecordCodec::encode(rx.receiverType, file.records, rx.uploadImage)) {
        session.print(UserMessage::fromEntry(82, in));
        return CliExit::FileError;
    }
    // The file is read and encoded before the password is checked on the receiver, so file errors
    // exit without that exchange.
    if (!rx.verifyPassword())
        return session.failed();
    // Nothing presses Cancel here; were it asked, the answer would be to stop.
    if (!MemoryUpload(rx, [] { return false; }, [] { return true; }, [](int) {}).run())
        return session.failed();
    return CliExit::Success;
}

int changePassword(LinkSession &session, const QString &password)
{
    if (!session.rx().changePassword(password))
        return session.failed();
    // A change reported as done but not reflected in the session's stored password still counts as
    // a link failure.
    if (session.rx().receiverType.password != password) {
        session.printMessages();
        return CliExit::LinkFailure;
    }
    return CliExit::Success;
}

// Why the receiver did not take a relay record.
QString relayFailure(int linkError, const CliContext &context)
{
    // Refusal and busy get their own words; any other error is shown as the language table's
    // no-answer text.
    if (linkError == LinkError::Refused)
        return QStringLiteral("refused by the receiver");
    if (linkError == LinkError::Busy)
        return QStringLiteral("the receiver is busy");
    return context.texts.value(kNoAnswerEntry);
}

int relay(LinkSession &session, const LinkRelays &relays, const CliContext &context)
{
    ReceiverSession &rx = session.rx();
    // Bit mask of the relays that exist: 4 relays give (1<<4)-1 = 0x0F, 8 or more give 0xFF, and a
    // negative count is clamped to 0, so no relay is allowed.
    const int allowed = rx.receiverType.relayCount >= 8 ? 0xFF : (1 << qMax(0, rx.receiverType.relayCount)) - 1;
    if (((relays.onMask | relays.offMask | relays.pulseMask) & ~allowed) != 0) {
        Cli::printError(QStringLiteral("relay: the receiver has %1 relays").arg(rx.receiverType.relayCount));
        return CliExit::Usage;
    }
    // Exit code for dropped records. Once it is Refused it stays Refused; otherwise each failure
    // sets Refused or LinkFailure by its own error. For example, a no-answer followed by a refusal
    // ends as Refused, and a refusal followed by a no-answer also stays Refused.
    int dropped = CliExit::Success;
    // A record refused three times is dropped and the next one is still sent;
    // the window drops it silently, a shell is told which one and why.
    for (const QString &record : relays.records()) {
        if (rx.sendRelayRecord(record))
            continue;
        const int error = session.link().lastError();
        session.printMessages();
        Cli::printError(QStringLiteral("relay: ") + record + QStringLiteral(": ") + relayFailure(error, context));
        if (dropped != CliExit::Refused)
            dropped = error == LinkError::Refused || error == LinkError::Busy ? CliExit::Refused : CliExit::LinkFailure;
        // A lost connection ends the loop, since the later records could not be sent.
        if (!session.link().isConnected())
            return session.failed();
    }
    QString hex;
    // The relay states are read back after all records, whether or not some were dropped.
    if (!rx.readBlock(QLatin1Char('7'), rx.receiverType.eventAddress, ReceiverCommands::kBlockBytes, hex)) {
        session.printMessages();
        Cli::printError(QStringLiteral("relay: the relay states: ") + context.texts.value(kNoAnswerEntry));
        return CliExit::LinkFailure;
    }
    bool ok = false;
    // Characters 22 and 23 of the block's hex text, its twelfth byte, are taken as the states;
    // text that does not parse is reported as 0.
    const int states = hex.mid(22, 2).toInt(&ok, 16);
    QJsonObject o;
    o.insert(QStringLiteral("relays"), ok ? states : 0);
    Cli::printJsonLine(o);
    session.printMessages();
    // The states are printed even when records were dropped; the exit code then tells the shell.
    return dropped;
}

} // namespace

namespace LinkCommands {

// The six names that run dispatches.
bool handles(const QString &name)
{
    static const QStringList names{QStringLiteral("identify"), QStringLiteral("download"), QStringLiteral("upload"),
                                   QStringLiteral("password"), QStringLiteral("events"),   QStringLiteral("relay")};
    return names.contains(name);
}

int run(const QString &name, const QStringList &arguments, const CliContext &context)
{
    // A copy, since each take removes what it finds.
    QStringList args = arguments;
    QString why;
    // Link options come out first, so they may stand anywhere among the command's own.
    const std::optional<LinkOptions> options = LinkOptions::take(args, why);
    if (!options)
        return usage(name, why);

    QHash<QString, QString> v;
    const QString out = QStringLiteral("-o");
    const QString in = QStringLiteral("-i");
    const QString comments = QStringLiteral("--comments");
    const QString newPassword = QStringLiteral("--new");
    const QString count = QStringLiteral("--count");
    const QString seconds = QStringLiteral("--seconds");
    const QString on = QStringLiteral("--on");
    const QString off = QStringLiteral("--off");
    const QString pulse = QStringLiteral("--pulse");
    const QString time = QStringLiteral("--time");
    const QString dataFile = QStringLiteral("--file");
    // --history is taken only for events; for any other command it stays in args and takeOwn
    // rejects it. --file is accepted only together with --history.
    const bool keepHistory = name == QLatin1String("events") && LinkArgs::takeFlag(args, QStringLiteral("--history"));
    QStringList own;
    if (name == QLatin1String("download"))
        own = {out, comments};
    else if (name == QLatin1String("upload"))
        own = {in};
    else if (name == QLatin1String("password"))
        own = {newPassword};
    else if (name == QLatin1String("events"))
        own = keepHistory ? QStringList{count, seconds, dataFile} : QStringList{count, seconds};
    else if (name == QLatin1String("relay"))
        own = {on, off, pulse, time};
    if (!takeOwn(args, own, v))
        return usage(name);
    // Required options: -o for download, -i for upload, --new for password.
    if ((name == QLatin1String("download") && !v.contains(out)) || (name == QLatin1String("upload") && !v.contains(in))
        || (name == QLatin1String("password") && !v.contains(newPassword)))
        return usage(name);

    // -1 stands for not given; a given --count must be 1 or more and --seconds 0 or more.
    int eventCount = -1;
    double eventSeconds = -1;
    bool ok = true;
    // The comma operator parses into eventCount first, then the same condition tests ok and the
    // range.
    if (v.contains(count) && ((eventCount = v.value(count).toInt(&ok)), !ok || eventCount < 1))
        return usage(name, QStringLiteral("--count takes a positive number"));
    if (v.contains(seconds) && ((eventSeconds = v.value(seconds).toDouble(&ok)), !ok || eventSeconds < 0))
        return usage(name, QStringLiteral("--seconds takes a number of seconds"));

    LinkRelays relays;
    for (const auto &[option, mask] : {std::pair{on, &relays.onMask}, std::pair{off, &relays.offMask},
                                       std::pair{pulse, &relays.pulseMask}}) {
        if (!v.contains(option))
            continue;
        const std::optional<int> parsed = LinkRelays::parseList(v.value(option));
        if (!parsed)
            return usage(name, option + QStringLiteral(" takes relay numbers 1 to 8, e.g. 1,3"));
        *mask = *parsed;
    }
    // A relay named in any two of the three lists is a usage error.
    if ((relays.onMask & relays.offMask) || (relays.onMask & relays.pulseMask) || (relays.offMask & relays.pulseMask))
        return usage(name, QStringLiteral("a relay takes one action"));
    if (v.contains(time)) {
        const std::optional<int> t = LinkRelays::parseTime(v.value(time));
        if (!t)
            return usage(name, QStringLiteral("--time takes seconds, e.g. 62.4"));
        relays.time = *t;
    }
    // Empty for every command but password, so the length check only matters there.
    const QString password = v.value(newPassword);
    if (password.size() > kMaxPassword) {
        // A LinkSession made only to print the message; no login happens.
        LinkSession(context).print(UserMessage::fromEntry(kPasswordTooLong));
        return CliExit::Usage;
    }

    // A target that cannot take the data file (a device, a FIFO, a folder) fails before the download.
    if (name == QLatin1String("download")) {
        if (const std::optional<QString> why = SafeFileWriter::refusal(v.value(out))) {
            LinkSession(context).print(UserMessage::fromEntry(kCannotWriteEntry, *why));
            return CliExit::FileError;
        }
    }
    // A comment file that cannot be used fails before the receiver is woken for a long download.
    if (name == QLatin1String("download") && v.contains(comments)) {
        RecordList none;
        const DataFile::ImportResult check =
            DataFile::importComments(v.value(comments), context.paths.rxDef(), ReceiverType(), none);
        // The comment file is checked against an empty list and a default ReceiverType. A warning
        // counts when the import succeeded, and the error message counts when it did not.
        const UserMessage &problem = check.ok ? check.warning : check.message;
        if (!problem.isNull()) {
            LinkSession(context).print(problem);
            return CliExit::FileError;
        }
    }

    // A data file to upload that cannot be read (a FIFO, a device, a folder) fails before the receiver is woken.
    if (name == QLatin1String("upload")) {
        if (const std::optional<QString> why = RegularFile::checkReadable(v.value(in))) {
            LinkSession(context).print(UserMessage::fromEntry(kCannotOpenEntry, *why));
            return CliExit::FileError;
        }
    }

    LinkSession session(context);
    const int login = session.login(*options);
    // A failed login returns its own exit code unchanged.
    if (login != CliExit::Success)
        return login;
    if (name == QLatin1String("identify"))
        return identify(session);
    if (name == QLatin1String("download"))
        return download(session, v.value(out), v.value(comments), context);
    if (name == QLatin1String("upload"))
        return upload(session, v.value(in), context);
    if (name == QLatin1String("password"))
        return changePassword(session, password);
    if (name == QLatin1String("events")) {
        if (!keepHistory)
            return LinkEvents::run(session, context, eventCount, eventSeconds);
        LinkHistory lists(context);
        // The history file is opened after login, with the type id the session then holds from the
        // receiver.
        if (!lists.open(v.value(dataFile), session.rx().receiverType.typeId))
            return CliExit::FileError;
        return LinkEvents::run(session, context, eventCount, eventSeconds, &lists);
    }
    return relay(session, relays, context);
}

} // namespace LinkCommands
