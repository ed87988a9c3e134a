// VLXLog: the logger tool for Ethernet logger devices.

#include "link/gui/tracemessages.h"
#include "link/linktrace.h"
#include "loggertool/gui/loggerwindow.h"
#include "loggertool/loggersettings.h"
#include "loggertool/loggertexts.h"
#include "loggertool/loggertranslation.h"
#include "model/heapreuse.h"
#include "settings/settingsfile.h"
#include "sim/simloggerdemo.h"
#include "tavrelversion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>

// Sets up in this order: the version answer, the application, the options, the paths and settings,
// the language, the trace, the session options, an optional demo device, and then the window.
int main(int argc, char *argv[])
{
    // Before anything is allocated: what a file operation frees serves the next.
    HeapReuse::keepFreedMemory();
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        // Only an exact "--version" argument matches. It prints to stdout and exits with code 0.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("VLXLog " TAVREL_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VLXLog"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrel.VLXLog"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Start a simulated logger device on loopback and connect to it."));
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("Texts in cz or en."), QStringLiteral("cz|en"));
    const QCommandLineOption broadcastOption(QStringLiteral("broadcast"),
                                             QStringLiteral("Address of the discovery request (255.255.255.255)."),
                                             QStringLiteral("ADDR"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port of the devices (5000)."),
                                        QStringLiteral("N"));
    const QCommandLineOption discoveryOption(QStringLiteral("discovery-port"),
                                             QStringLiteral("UDP port of the discovery (10002)."), QStringLiteral("N"));
    const QCommandLineOption traceOption(QStringLiteral("trace"),
                                         QStringLiteral("Write every byte of the device link to FILE."),
                                         QStringLiteral("FILE"));
    parser.addOptions({demoOption, langOption, broadcastOption, portOption, discoveryOption, traceOption});
    // process() answers --help itself and ends the program on an unknown option, so the code below
    // sees only valid options.
    parser.process(app);

    const AppPaths paths = AppPaths::forProgram(QCoreApplication::applicationDirPath());
    const LoggerSettings settings = LoggerSettings::load(paths.settingsFile());
    // The --lang value, the saved language and the system locale name together give one choice. It
    // decides both the installed translation and the trace's language code.
    const bool english = LoggerTranslation::wantsEnglish(parser.value(langOption), settings.language, QLocale::system().name());
    LoggerTranslation::install(paths.dataDir(), english);

    // The device link records into the trace; its file comes from --trace or [VLXLog] Trace.
    LinkTrace trace(QStringLiteral("VLXLog"));
    // The trace is installed before the window is built, so the device link can record into it.
    // The window is declared later, so it is destroyed before the trace.
    LinkTrace::install(&trace);
    const QString traceLanguage = english ? QStringLiteral("US") : QStringLiteral("CZ");
    TraceMessages::reportStops(trace, traceLanguage, LoggerTexts::title());
    // A --trace option, even with an empty value, overrides the trace file named in the settings
    // file.
    TraceMessages::startFile(trace,
                             parser.isSet(traceOption) ? parser.value(traceOption)
                                                       : SettingsFile(paths.settingsFile()).readTrace(QStringLiteral("VLXLog")),
                             traceLanguage, LoggerTexts::title());

    LoggerSession::Options options;
    // A command-line value replaces the saved setting. A port text that does not read as a number
    // becomes 0, and the cast keeps 16 bits, so 70000 becomes 4464.
    options.broadcast = parser.isSet(broadcastOption) ? parser.value(broadcastOption) : settings.broadcast;
    options.devicePort = parser.isSet(portOption) ? quint16(parser.value(portOption).toUInt()) : settings.devicePort;
    options.discoveryPort = parser.isSet(discoveryOption) ? quint16(parser.value(discoveryOption).toUInt())
                                                          : settings.discoveryPort;

    // The demo is declared before the window, so the simulated device outlives it.
    std::unique_ptr<SimLoggerStation> demo;
    const QString sample = paths.dataFile(QStringLiteral("Sample.tvd"));
    if (parser.isSet(demoOption)) {
        demo = SimLoggerDemo::start(sample, paths.rxDef());
        // With no free loopback address there is no device to reach, so the program ends with code
        // 1 before any window opens.
        if (!demo) {
            QTextStream(stderr) << "no free loopback address for the simulated logger device" << Qt::endl;
            return 1;
        }
        // The demo overrides the address and ports, even ones given on the command line, so the
        // search reaches the simulated device.
        options.broadcast = demo->address().toString();
        options.devicePort = demo->tcpPort();
        options.discoveryPort = demo->discoveryPort();
        QTextStream(stdout) << "demo: simulated logger device at " << options.broadcast << ":" << options.devicePort
                            << ", discovery port " << options.discoveryPort << Qt::endl;
    }

    LoggerWindow window(paths, options);
    // In demo mode the sample file is set, connecting is automatic, and a search starts before the
    // window is shown.
    if (demo) {
        window.setDataFile(sample);
        window.setAutoConnect(true);
        window.search();
    }
    window.show();
    // The event loop's result becomes the program's exit code.
    const int rc = app.exec();
    return rc;
}
