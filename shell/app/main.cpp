// Entry of Tavrel: one instance per program folder name, then the main window.
#include "model/apppaths.h"
#include "shell/gui/mainwindow.h"
#include "shell/iniprofile.h"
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
        // The sample monitoring goes with the sample file.
        const QString monitoring = QDir(demoDir.path()).filePath(QStringLiteral("Sample.mon"));
        if (QFile::copy(QDir(exeDir).filePath(QStringLiteral("Sample.mon")), monitoring)) {
            QFile::setPermissions(monitoring, QFile::permissions(monitoring) | QFileDevice::WriteOwner);
            IniProfile settings = IniProfile::load(paths.settingsFile());
            settings.writeString(QStringLiteral("Setup"), QStringLiteral("LastMonitorFile"), monitoring);
            settings.save(paths.settingsFile());
        }
    }

    MainWindow window(paths, arguments);
    if (window.createFailed())
        return 1;
    window.show();
    return QApplication::exec();
}
