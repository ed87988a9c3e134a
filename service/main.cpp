// tavreld: one receiver watched around the clock, published on an MQTT broker.

#include "link/linktrace.h"
#include "model/apppaths.h"
#include "service/servicecheck.h"
#include "service/serviceconfig.h"
#include "service/servicedemo.h"
#include "service/servicelog.h"
#include "service/serviceoptions.h"
#include "service/signalwatch.h"
#include "service/tavrelservice.h"
#include "tavrelversion.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Exit status when the arguments cannot be parsed; the synopsis is printed with it.
constexpr int kExitUsage = 1;
// Exit status for each setup failure after parsing: the demo, the trace file, the configuration
// and the service start.
constexpr int kExitConfiguration = 4;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped; only the arguments reach the parser.
    const ServiceOptions::Parsed parsed = ServiceOptions::parse(app.arguments().mid(1));
    if (parsed.error != ServiceOptions::Error::None) {
        ServiceLog::error(parsed.reason);
        std::fprintf(stderr, "usage: %s\n", qPrintable(ServiceOptions::synopsis()));
        return kExitUsage;
    }
    ServiceOptions options = parsed.options;
    if (options.version) {
        std::puts("tavreld " TAVREL_VERSION);
        return 0;
    }

    // Declared outside the if so that the demo stays alive until main returns.
    ServiceDemo demo;
    if (options.demo) {
        // An empty dir makes the paths follow the program's own directory.
        const AppPaths paths = options.dir.isEmpty() ? AppPaths::forProgram(QCoreApplication::applicationDirPath())
                                                     : AppPaths(options.dir);
        if (const std::optional<QString> why = demo.start(options, paths.dataDir(), paths.sampleFile())) {
            ServiceLog::error(*why);
            return kExitConfiguration;
        }
    }

    // Kept in scope for the whole run, since install() is handed its address.
    LinkTrace trace(QStringLiteral("tavreld"));
    if (!options.tracePath.isEmpty()) {
        QString error;
        if (!trace.startFile(options.tracePath, &error)) {
            ServiceLog::error(QStringLiteral("link trace: cannot write %1: %2").arg(options.tracePath, error));
            return kExitConfiguration;
        }
        trace.setStopHandler([](const QString &path, const QString &reason) {
            ServiceLog::error(QStringLiteral("link trace to %1 stopped: %2").arg(path, reason));
        });
        LinkTrace::install(&trace);
    }

    const ServiceConfig::Resolved resolved = ServiceConfig::resolve(options);
    if (!resolved.config) {
        ServiceLog::error(resolved.error);
        return kExitConfiguration;
    }
    // A check run ends here with ServiceCheck's status, before any signal watch or service is
    // created.
    if (options.check)
        return ServiceCheck::run(*resolved.config);

    SignalWatch signals;
    TavrelService service(*resolved.config);
    // A signal only asks the service to stop; the process exits later, when the service emits
    // finished.
    QObject::connect(&signals, &SignalWatch::received, &service, [&service](int number) {
        ServiceLog::notice(QStringLiteral("signal %1 received").arg(number));
        service.stop();
    });
    // The code carried by finished becomes the value that exec() returns below.
    QObject::connect(&service, &TavrelService::finished, &app, [](int code) { QCoreApplication::exit(code); });
    QString error;
    if (!service.start(&error)) {
        ServiceLog::error(error);
        return kExitConfiguration;
    }
    // Runs until the finished handler calls exit.
    return QCoreApplication::exec();
}
