/*
 * Watches a live receiver and prints one JSON line for each action on a monitoring file's
 * messages. run takes the link options, --count and --seconds, reads the monitoring file, logs in
 * through LinkSession and passes each transmitter event to MonitorReception, whose actions become
 * JSON lines. Listening ends at the count, at the time limit or when the link is lost. Only a lost
 * link adds a final linkLost line and returns the session's failure code.
 */
#include "cli/monitorcommand.h"

#include "cli/clioutput.h"
#include "cli/linkargs.h"
#include "cli/linkevents.h"
#include "cli/linkoptions.h"
#include "cli/linksession.h"
#include "model/regularfile.h"
#include "monitor/monitorfile.h"
#include "monitor/monitorreception.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

using LinkArgs::Taken;

// The receiver that does not answer; also the text of the link alarm.
constexpr int kNoAnswerEntry = 125;

const QString kSynopsis = QStringLiteral(
    "monitor FILE.mon [--count N] [--seconds S] "
    "link options: --tcp HOST:PORT [--logger] | --serial DEVICE [--speed N] [--dump-read]; --password TEXT");

// A reason, when given, is printed with a "monitor: " prefix before the synopsis.
int usage(const QString &why = {})
{
    if (!why.isEmpty())
        Cli::printError(QStringLiteral("monitor: ") + why);
    return Cli::usage(kSynopsis);
}

QString timeText(const QDateTime &t)
{
    // Recast as a fixed offset from UTC, so the ISO text carries the offset in force at that
    // moment.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject actionJson(const MonitorReception &reception, const MessageAction &a, const QDateTime &when)
{
    // Indexed by the action kind, so this order has to follow the enum: activate, reactivate,
    // deactivate.
    static const QString kinds[] = {QStringLiteral("activate"), QStringLiteral("reactivate"),
                                    QStringLiteral("deactivate")};
    const MonitorMessage &m = reception.message(a.index);
    QJsonObject o;
    o.insert(QStringLiteral("action"), kinds[int(a.kind)]);
    o.insert(QStringLiteral("number"), m.number);
    o.insert(QStringLiteral("text"), m.text);
    o.insert(QStringLiteral("serial"), a.serial);
    o.insert(QStringLiteral("button"), a.button);
    o.insert(QStringLiteral("time"), timeText(when));
    return o;
}

} // namespace

namespace MonitorCommand {

bool handles(const QString &name)
{
    return name == QLatin1String("monitor");
}

int run(const QStringList &arguments, const CliContext &context)
{
    QStringList args = arguments;
    QString why;
    const std::optional<LinkOptions> options = LinkOptions::take(args, why);
    if (!options)
        return usage(why);
    QString countText;
    QString secondsText;
    const Taken countTaken = LinkArgs::takeValue(args, QStringLiteral("--count"), countText);
    const Taken secondsTaken = LinkArgs::takeValue(args, QStringLiteral("--seconds"), secondsText);
    // After the options are taken, exactly one argument may remain: the monitoring file.
    if (countTaken == Taken::Missing || secondsTaken == Taken::Missing || args.size() != 1)
        return usage();
    // -1 in count or seconds marks the option as not given.
    int count = -1;
    double seconds = -1;
    bool ok = true;
    // The comma expression converts first and tests after, so --count 0 and --count abc fail with
    // the same message.
    if (countTaken == Taken::Value && ((count = countText.toInt(&ok)), !ok || count < 1))
        return usage(QStringLiteral("--count takes a positive number"));
    if (secondsTaken == Taken::Value && ((seconds = secondsText.toDouble(&ok)), !ok || seconds < 0))
        return usage(QStringLiteral("--seconds takes a number of seconds"));

    const QString path = args.constFirst();
    const MonitorFile::ReadResult file = MonitorFile::read(path);
    if (!file.ok()) {
        // The window passes over a file it cannot open; a shell is told why.
        const UserMessage message = file.message.isNull()
            ? UserMessage::fromEntry(80, RegularFile::checkReadable(path).value_or(path))
            : file.message;
        Cli::printError(message.text(context.texts));
        return CliExit::FileError;
    }

    LinkSession session(context);
    // A failed login returns its own exit code before any event is received.
    const int login = session.login(*options);
    if (login != CliExit::Success)
        return login;

    MonitorReception reception(file.messages);
    reception.start(context.texts.value(kNoAnswerEntry));
    int printed = 0;
    const LinkEvents::End end = LinkEvents::listen(session, seconds, [&](const TransmitterEvent &event) {
        const QDateTime now = QDateTime::currentDateTime();
        for (const MessageAction &a : reception.receive(event.serial, event.button, now)) {
            Cli::printJsonLine(actionJson(reception, a, now));
            // Returning false stops the listening. With --count 3, the third printed action ends
            // the run even when the same event produced more.
            if (count > 0 && ++printed >= count)
                return false;
        }
        return true;
    });
    // Ending by count or by time counts as success.
    if (end != LinkEvents::End::Lost)
        return CliExit::Success;
    // Nobody may believe the building is still watched.
    QJsonObject alarm;
    alarm.insert(QStringLiteral("action"), QStringLiteral("linkLost"));
    alarm.insert(QStringLiteral("text"), context.texts.value(kNoAnswerEntry));
    alarm.insert(QStringLiteral("time"), timeText(QDateTime::currentDateTime()));
    Cli::printJsonLine(alarm);
    return session.failed();
}

} // namespace MonitorCommand
