// tavrel-cli: the work of the Tavrel window from a shell.

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/linkcommands.h"
#include "cli/listcommands.h"
#include "cli/loggercommands.h"
#include "cli/monitorcommand.h"
#include "cli/offlinecommands.h"
#include "link/linktrace.h"
#include "model/heapreuse.h"
#include "settings/languagetable.h"
#include "settings/settingsfile.h"
#include "tavrelversion.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// The top-level usage text; the logger, monitor, show and export commands print their own narrower
// synopsis on their errors.
const QString kSynopsis = QStringLiteral(
    "COMMAND ...\n"
    "  show FILE.tvd                     records of a data file as JSON\n"
    "  export FILE.tvd -o OUT.xls        the file view as a spreadsheet\n"
    "  identify | download -o OUT.tvd [--comments FILE.tvd] | upload -i IN.tvd\n"
    "  password --new TEXT | events [--count N] [--seconds S] [--history [--file FILE.tvd]]\n"
    "  history [FILE] | battery [FILE]         the stored history or battery list as JSON lines\n"
    "  monitor FILE.mon [--count N] [--seconds S]   message actions as JSON lines\n"
    "  relay [--on LIST] [--off LIST] [--pulse LIST] [--time SECONDS]\n"
    "  logger discover|state|download|export|erase|clock|config|mac|firmware ...\n"
    "link options: --tcp HOST:PORT [--logger] | --serial DEVICE [--speed N] [--dump-read]; --password TEXT");

// Takes "--name VALUE" out of args wherever it stands; false when VALUE is missing.
bool takeOption(QStringList &args, const QString &name, QString &value)
{
    // Only the first occurrence is taken. With --dir a --dir b, the second pair stays in args and
    // the command receives it as an argument.
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    // A name in last place has no value, which makes the call a usage error; an absent name leaves
    // value unchanged and counts as success.
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything is allocated: what a file operation frees serves the next.
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    // --version is recognised only as the sole argument; combined with anything else, it goes on
    // to the usual parsing.
    if (args == QStringList{QStringLiteral("--version")}) {
        std::puts("tavrel-cli " TAVREL_VERSION);
        return CliExit::Success;
    }
    QString dir;
    QString language;
    QString tracePath;
    // These global options are removed before the command name is read, so --lang US show F.tvd
    // and show F.tvd --lang US mean the same.
    if (!takeOption(args, QStringLiteral("--dir"), dir) || !takeOption(args, QStringLiteral("--lang"), language)
        || !takeOption(args, QStringLiteral("--trace"), tracePath) || args.isEmpty())
        return Cli::usage(kSynopsis);

    // Every link of the run records into the trace; the file gets it as it happens.
    LinkTrace trace(QStringLiteral("tavrel-cli"));
    if (!tracePath.isEmpty()) {
        QString error;
        // A trace file that cannot be started ends the run before any link opens.
        if (!trace.startFile(tracePath, &error)) {
            Cli::printError(QStringLiteral("link trace: cannot write %1: %2").arg(tracePath, error));
            return CliExit::FileError;
        }
        // A trace that stops later is only reported by this handler; the run carries on.
        trace.setStopHandler([](const QString &path, const QString &reason) {
            Cli::printError(QStringLiteral("link trace to %1 stopped: %2").arg(path, reason));
        });
        LinkTrace::install(&trace);
    }

    CliContext context;
    // Without --dir, the data is looked for beside the program.
    context.paths = dir.isEmpty() ? AppPaths::forProgram(QCoreApplication::applicationDirPath()) : AppPaths(dir);
    if (const QString missing = context.paths.missingDataMessage(); !missing.isEmpty()) {
        Cli::printError(missing);
        return CliExit::FileError;
    }
    // Without --lang, the language stored in the settings file is used.
    if (language.isEmpty())
        language = SettingsFile(context.paths.settingsFile()).readLanguage();
    LanguageTable table(context.paths);
    LanguageTable::LoadResult loaded = table.loadLanguage(language);
    // A language that fails to load falls back to US after its error is printed; if US fails too,
    // the run stops with a file error.
    if (!loaded.ok && language != QStringLiteral("US")) {
        Cli::printError(loaded.error.text({}));
        loaded = table.loadLanguage(QStringLiteral("US"));
    }
    if (!loaded.ok) {
        Cli::printError(loaded.error.text({}));
        return CliExit::FileError;
    }
    // The loaded table, possibly the US fallback, sets the language code and the texts every
    // command sees.
    context.languageCode = table.code();
    context.texts = table.texts();
    context.relayFunctionFile = table.relayFunctionFile();
    context.userLabels = table.userLabels();

    // The groups are asked in order and the first that claims the name runs. OfflineCommands
    // claims export, so the logger's export is reached only as logger export.
    const QString command = args.takeFirst();
    if (OfflineCommands::handles(command))
        return OfflineCommands::run(command, args, context);
    if (ListCommands::handles(command))
        return ListCommands::run(command, args, context);
    if (LinkCommands::handles(command))
        return LinkCommands::run(command, args, context);
    if (LoggerCommands::handles(command))
        return LoggerCommands::run(command, args, context);
    if (MonitorCommand::handles(command))
        return MonitorCommand::run(args, context);
    return Cli::usage(kSynopsis);
}
