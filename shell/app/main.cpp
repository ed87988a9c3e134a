// Entry of Tavrel: one instance per program folder name, then the main window.
#include "link/linktrace.h"
#include "model/apppaths.h"
#include "shell/gui/mainwindow.h"
#include "shell/gui/tracemessages.h"
#include "shell/settingsfile.h"
#include "shell/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrel"));

    const QString exeDir = QApplication::applicationDirPath();
    SingleInstance instance(exeDir, QDir::tempPath());
    if (!instance.tryAcquire())
        return 0;

    QStringList arguments = QApplication::arguments().mid(1);
    const bool demo = arguments.removeAll(QStringLiteral("--demo")) > 0;
    QString traceOption;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--trace")); at >= 0) {
        traceOption = arguments.value(at + 1);
        arguments.remove(at, qMin<qsizetype>(2, arguments.size() - at));
    }
    // The demo keeps its settings, backups and a copy of the shipped sample file
    // in a folder of its own that disappears at exit, so it changes nothing shipped.
    QTemporaryDir demoDir;
    AppPaths paths(exeDir);
    if (demo) {
        if (!demoDir.isValid())
            return 1;
        paths = AppPaths(exeDir, demoDir.path());
        const QString sample = QDir(demoDir.path()).filePath(QStringLiteral("Sample.tvd"));
        QFile::copy(QDir(exeDir).filePath(QStringLiteral("Sample.tvd")), sample);
        QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
        arguments.prepend(sample);
    }

    // Every link of the session records into the trace, kept in memory for
    // "Save link trace ..." and written to the file of --trace or the settings.
    LinkTrace trace(QStringLiteral("Tavrel"));
    LinkTrace::install(&trace);
    const SettingsFile settings(paths.settingsFile());
    const QString language = settings.readLanguage();
    TraceMessages::reportStops(trace, language, QStringLiteral("Tavrel"));
    TraceMessages::startFile(trace, traceOption.isEmpty() ? settings.readTrace() : traceOption, language,
                             QStringLiteral("Tavrel"));

    MainWindow window(paths, arguments);
    if (window.createFailed())
        return 1;
    window.show();
    return QApplication::exec();
}
