// Entry of Tavrel: one instance per program folder name, then the main window.
#include "link/gui/tracemessages.h"
#include "link/linktrace.h"
#include "model/apppaths.h"
#include "model/heapreuse.h"
#include "settings/iniprofile.h"
#include "settings/settingsfile.h"
#include "shell/demosettings.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/singleinstance.h"
#include "sim/simdemoreceiver.h"
#include "tavrelversion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Before anything is allocated: what a file operation frees serves the next.
    HeapReuse::keepFreedMemory();
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Tavrel " TAVREL_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // Only the name: a display name would be appended to every caption.
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrel.Tavrel"));

    const QString exeDir = QApplication::applicationDirPath();
    AppPaths paths = AppPaths::forProgram(exeDir);
    SingleInstance instance(exeDir, paths.lockDir());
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
    // Its receiver is simulated in this process on a free loopback port.
    QTemporaryDir demoDir;
    std::unique_ptr<SimDemoReceiver> receiver;
    if (demo) {
        if (!demoDir.isValid())
            return 1;
        const QString shipped = paths.sampleFile();
        const QString dataDir = paths.dataDir();
        paths = paths.withWritableDir(demoDir.path());
        const QString sample = QDir(demoDir.path()).filePath(QStringLiteral("Sample.tvd"));
        QFile::copy(shipped, sample);
        QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
        receiver = std::make_unique<SimDemoReceiver>(dataDir, shipped);
        if (!receiver->error().isEmpty()) {
            std::fprintf(stderr, "Tavrel: the simulated receiver cannot start: %s\n", qPrintable(receiver->error()));
            return 1;
        }
        if (!DemoSettings::write(paths.settingsFile(), receiver->address(), receiver->port()))
            return 1;
        arguments.prepend(sample);
        // The sample monitoring goes with the sample file.
        const QString monitoring = QDir(demoDir.path()).filePath(QStringLiteral("Sample.mon"));
        if (QFile::copy(QDir(dataDir).filePath(QStringLiteral("Sample.mon")), monitoring)) {
            QFile::setPermissions(monitoring, QFile::permissions(monitoring) | QFileDevice::WriteOwner);
            IniProfile settings = IniProfile::load(paths.settingsFile());
            settings.writeString(QStringLiteral("Setup"), QStringLiteral("LastMonitorFile"), monitoring);
            QString why;
            if (!settings.save(paths.settingsFile(), &why))
                std::fprintf(stderr, "Tavrel: the demo settings cannot be written: %s\n", qPrintable(why));
        }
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
