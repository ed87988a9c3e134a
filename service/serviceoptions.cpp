/*
 * Turns the tavreld argument list into ServiceOptions, or into a Parsed whose error and reason
 * name the first rule broken. Options are taken from args in a fixed order: first the value
 * options of the table, then the two test hooks, then the flags, and last the link options. Any
 * argument still left after that is refused as unknown. Only then are the rules that span options
 * checked: exactly one receiver source, a broker URL, certificate and key given together, and a
 * topic-safe id and prefixes.
 */
#include "service/serviceoptions.h"

#include "cli/linkargs.h"

namespace {

using LinkArgs::Taken;

// Binds an option name to the QString field it fills. parse assigns through o.*field, so a new
// string option needs only one row in kValues.
struct ValueOption {
    const char *name;
    QString ServiceOptions::*field;
};

const ValueOption kValues[] = {
    {"--dir", &ServiceOptions::dir},
    {"--lang", &ServiceOptions::language},
    {"--trace", &ServiceOptions::tracePath},
    {"--profile", &ServiceOptions::profile},
    {"--password-file", &ServiceOptions::passwordFile},
    {"--file", &ServiceOptions::dataFile},
    {"--monitor", &ServiceOptions::monitorFile},
    {"--data-dir", &ServiceOptions::dataDir},
    {"--mqtt", &ServiceOptions::mqttUrl},
    {"--ca-file", &ServiceOptions::caFile},
    {"--cert-file", &ServiceOptions::certFile},
    {"--key-file", &ServiceOptions::keyFile},
    {"--mqtt-user", &ServiceOptions::mqttUser},
    {"--mqtt-password-file", &ServiceOptions::mqttPasswordFile},
    {"--topic-prefix", &ServiceOptions::topicPrefix},
    {"--id", &ServiceOptions::id},
    {"--discovery-prefix", &ServiceOptions::discoveryPrefix},
};

// The options in the result stay default, so a caller must look at error before using options.
ServiceOptions::Parsed failed(ServiceOptions::Error error, const QString &reason)
{
    ServiceOptions::Parsed p;
    p.error = error;
    p.reason = reason;
    return p;
}

// Wildcards and an empty first or last level are refused. Example: "tavrel/home" passes, while
// "/tavrel", "tavrel/" and "a/+" fail. An inner empty level, as in "a//b", still passes.
bool validTopicLevels(const QString &topic)
{
    return !topic.isEmpty() && !topic.contains(QLatin1Char('+')) && !topic.contains(QLatin1Char('#'))
        && !topic.startsWith(QLatin1Char('/')) && !topic.endsWith(QLatin1Char('/'));
}

} // namespace

// Each character maps to exactly one character, so the result is as long as the input. Example:
// "Hall 1" gives "Hall_1".
QString topicSafe(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        out += keep ? c : QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("receiver") : out;
}

QString ServiceOptions::synopsis()
{
    return QStringLiteral(
        "tavreld (--profile NAME | LINK | --demo) --mqtt mqtt[s]://HOST:PORT [OPTIONS]\n"
        "  LINK: --tcp HOST:PORT [--logger] | --serial DEVICE [--speed N] [--dump-read]\n"
        "  --password-file FILE      the receiver password (or TAVREL_PASSWORD)\n"
        "  --file FILE.tvd           user fields    --monitor FILE.mon   monitoring messages\n"
        "  --dir DIR  --lang CODE  --trace FILE  --data-dir DIR\n"
        "  --ca-file FILE [--cert-file FILE --key-file FILE]  --mqtt-user NAME\n"
        "  --mqtt-password-file FILE (or TAVREL_MQTT_PASSWORD)\n"
        "  --id ID  --topic-prefix PREFIX  --no-discovery  --discovery-prefix PREFIX\n"
        "  --allow-relay-control  --check  --version");
}

ServiceOptions::Parsed ServiceOptions::parse(QStringList args)
{
    Parsed p;
    ServiceOptions &o = p.options;
    // These options are refused before anything is taken, wherever they stand in the list.
    if (args.contains(QStringLiteral("--password")) || args.contains(QStringLiteral("--mqtt-password")))
        return failed(Error::Usage, QStringLiteral("passwords are not taken on the command line: "
                                                   "use --password-file, --mqtt-password-file or the environment"));
    // A Missing result is a usage error. An empty value is refused as well, so the command line
    // never sets a field of the table to empty text.
    for (const ValueOption &v : kValues) {
        const QString name = QLatin1String(v.name);
        QString value;
        const Taken t = LinkArgs::takeValue(args, name, value);
        if (t == Taken::Missing)
            return failed(Error::Usage, name + QStringLiteral(" is missing its value or given twice"));
        if (t == Taken::Value) {
            if (value.isEmpty())
                return failed(Error::Usage, name + QStringLiteral(" takes a value"));
            o.*(v.field) = value;
        }
    }
    // The hook fields keep -1 and 0 unless a whole number parses at or above 0 (poll delay) or 1
    // (queue bound). Example: "--test-queue-bound 0" fails.
    QString pollDelay;
    if (LinkArgs::takeValue(args, QStringLiteral("--test-poll-delay"), pollDelay) == Taken::Value) {
        bool ok = false;
        o.pollDelayMs = pollDelay.toInt(&ok);
        if (!ok || o.pollDelayMs < 0)
            return failed(Error::Usage, QStringLiteral("--test-poll-delay takes milliseconds"));
    }
    QString queueBound;
    if (LinkArgs::takeValue(args, QStringLiteral("--test-queue-bound"), queueBound) == Taken::Value) {
        bool ok = false;
        o.queueBound = queueBound.toInt(&ok);
        if (!ok || o.queueBound < 1)
            return failed(Error::Usage, QStringLiteral("--test-queue-bound takes a number of messages"));
    }
    o.discovery = !LinkArgs::takeFlag(args, QStringLiteral("--no-discovery"));
    o.allowRelayControl = LinkArgs::takeFlag(args, QStringLiteral("--allow-relay-control"));
    o.check = LinkArgs::takeFlag(args, QStringLiteral("--check"));
    o.version = LinkArgs::takeFlag(args, QStringLiteral("--version"));
    o.demo = LinkArgs::takeFlag(args, QStringLiteral("--demo"));
    // --version succeeds only when nothing is left in args after the flags are taken, and it skips
    // every later check.
    if (o.version)
        return args.isEmpty() ? p : failed(Error::Usage, QStringLiteral("--version stands alone"));

    const bool linkGiven = args.contains(QStringLiteral("--tcp")) || args.contains(QStringLiteral("--serial"));
    if (linkGiven) {
        QString why;
        o.link = LinkOptions::take(args, why);
        if (!o.link)
            return failed(Error::Usage, why);
    }
    if (!args.isEmpty())
        return failed(Error::Usage, QStringLiteral("unknown argument: ") + args.constFirst());
    // Example: --profile home together with --demo counts 2 and fails. Giving none of the three
    // counts 0 and fails too.
    if (int(linkGiven) + int(!o.profile.isEmpty()) + int(o.demo) != 1)
        return failed(Error::Usage, QStringLiteral("give one of --profile NAME, the link options or --demo"));
    if (o.mqttUrl.isEmpty())
        return failed(Error::Usage, QStringLiteral("--mqtt mqtt://HOST:PORT is needed"));
    if (o.certFile.isEmpty() != o.keyFile.isEmpty())
        return failed(Error::Usage, QStringLiteral("--cert-file and --key-file go together"));
    // An id that topicSafe would change is refused, not altered. An empty id is not checked here.
    if (!o.id.isEmpty() && topicSafe(o.id) != o.id)
        return failed(Error::Usage, QStringLiteral("--id takes letters, digits, \"-\" and \"_\" only"));
    if (!o.topicPrefix.isEmpty() && !validTopicLevels(o.topicPrefix))
        return failed(Error::Usage, QStringLiteral("--topic-prefix takes topic levels without \"+\", \"#\" or outer \"/\""));
    // This runs even when the option was not given, checking the default. An explicit empty value
    // was already refused above.
    if (!validTopicLevels(o.discoveryPrefix))
        return failed(Error::Usage, QStringLiteral("--discovery-prefix takes topic levels without \"+\", \"#\" or outer \"/\""));
    return p;
}
