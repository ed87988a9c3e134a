/*
 * Implements the history and battery subcommands. run picks the data folder's file or one path
 * given on the command line. It loads that file through History or BatteryList and prints each
 * entry as one JSON line using the toJson overloads. Problems reported by the store are printed
 * and make the exit a file error, while the entries that could be read are still printed.
 */
#include "cli/listcommands.h"

#include "cli/clioutput.h"
#include "online/batterylist.h"
#include "online/history.h"
#include "model/usermessage.h"

#include <QFileInfo>

namespace {

const QString kHistory = QStringLiteral("history");
const QString kBattery = QStringLiteral("battery");

void insertUser(QJsonObject &o, const UserFields &u)
{
    o.insert(QStringLiteral("userId"), u.userId);
    o.insert(QStringLiteral("user1"), u.user1);
    o.insert(QStringLiteral("user2"), u.user2);
    o.insert(QStringLiteral("user3"), u.user3);
    o.insert(QStringLiteral("user4"), u.user4);
}

QString isoTime(const QDateTime &time)
{
    // Whole seconds only, with no time-zone offset.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The entries that could be read; a file that cannot be read, or one read only
// in part, is named with the reason and fails the command.
template<typename List>
int print(List &list, const CliContext &context)
{
    bool whole = true;
    // The handler is connected before load, so problems raised while loading are caught and
    // recorded in whole.
    QObject::connect(&list.store(), &ListStore::problem, [&whole, &context](const UserMessage &message) {
        Cli::printError(message.text(context.texts));
        whole = false;
    });
    list.load();
    for (const auto &entry : list.entries())
        Cli::printJsonLine(ListCommands::toJson(entry));
    return whole ? CliExit::Success : CliExit::FileError;
}

} // namespace

namespace ListCommands {

bool handles(const QString &name)
{
    return name == kHistory || name == kBattery;
}

int run(const QString &name, const QStringList &args, const CliContext &context)
{
    // An optional file instead of the one in the data folder (an archived copy).
    if (args.size() > 1 || (args.size() == 1 && args.first().startsWith(QLatin1Char('-'))))
        return Cli::usage(name + QStringLiteral(" [FILE]"));
    // Without an argument, the list's file in the data folder is read.
    QString path = name == kHistory ? context.paths.historyFile() : context.paths.lowBattFile();
    if (!args.isEmpty())
        path = args.first();
    // Only an explicitly given path is checked for existence here; the data-folder file is left to
    // the list's own load.
    if (!args.isEmpty() && !QFileInfo::exists(path)) {
        Cli::printError(UserMessage::fromEntry(80, path).text(context.texts));
        return CliExit::FileError;
    }
    if (name == kHistory) {
        History history(path);
        return print(history, context);
    }
    BatteryList battery(path);
    return print(battery, context);
}

QJsonObject toJson(const HistoryEntry &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), e.serial);
    o.insert(QStringLiteral("button"), e.button);
    o.insert(QStringLiteral("time"), isoTime(e.time));
    o.insert(QStringLiteral("lowBatt"), e.lowBattery);
    insertUser(o, e.user);
    return o;
}

QJsonObject toJson(const BatteryEntry &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), e.serial);
    o.insert(QStringLiteral("state"), e.state);
    // Every state other than kLow counts as changed.
    o.insert(QStringLiteral("changed"), e.state != BatteryEntry::kLow);
    o.insert(QStringLiteral("time"), isoTime(e.time));
    insertUser(o, e.user);
    return o;
}

} // namespace ListCommands
