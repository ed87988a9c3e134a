// tavrel-sim: simulated receivers on loopback TCP, the logger device's port
// and pseudo-terminals, for tests, benchmarks and demonstrations.

#include "model/apppaths.h"
#include "sim/simconsole.h"
#include "sim/simdatafileimage.h"
#include "sim/simloggerstationargs.h"
#include "sim/simpresets.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "tavrelversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <pthread.h>

#include <csignal>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

// A parsed ADDR:PORT from the command line.
struct Endpoint {
    QHostAddress address;
    quint16 port = 0;
};

std::optional<Endpoint> parseEndpoint(const QString &text)
{
    // Splitting at the last colon lets an IPv6 text such as "::1:10001" give the address "::1" and
    // the port 10001.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(text.left(colon));
    // Rejects text with no colon or a colon first, a port that is not a number or is above 65535,
    // and an address QHostAddress cannot parse.
    if (colon <= 0 || !ok || port > 65535 || address.isNull())
        return std::nullopt;
    return Endpoint{address, quint16(port)};
}

// One receiver with the transport that serves it; receiver is declared first, so it is destroyed
// after the tcp or pty built on it.
struct Served {
    std::unique_ptr<SimReceiver> receiver;
    std::unique_ptr<SimTcpServer> tcp;
    std::unique_ptr<SimPty> pty;
};

} // namespace

int main(int argc, char *argv[])
{
    // Blocked before any thread starts, so that every thread inherits the mask;
    // SIGINT and SIGTERM then end the event loop through a descriptor.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The descriptor becomes readable when a blocked SIGINT or SIGTERM arrives; the notifier below
    // watches it.
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated receivers. Commands on standard input: ")
                                     + QStringLiteral("event, relays, fault, clear, stats."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption tcpOption(QStringLiteral("tcp"), QStringLiteral("Plain TCP converter at ADDR:PORT."),
                                       QStringLiteral("ADDR:PORT"));
    const QCommandLineOption loggerOption(QStringLiteral("logger"),
                                          QStringLiteral("Logger device pass-through frames at ADDR:PORT."),
                                          QStringLiteral("ADDR:PORT"));
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("A pseudo-terminal; prints its path."));
    const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("Receiver type identifier."),
                                        QStringLiteral("TYPEID"));
    const QCommandLineOption baudOption(QStringLiteral("delay-baud"),
                                        QStringLiteral("Pace every byte as on a line of N bit/s."), QStringLiteral("N"));
    const QCommandLineOption dirOption(QStringLiteral("data-dir"), QStringLiteral("Folder of Rx.def and RxFnc*.def."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("The receiver password."),
                                            QStringLiteral("TEXT"));
    const QCommandLineOption memoryOption(QStringLiteral("memory"),
                                          QStringLiteral("Start with the records of a data file."),
                                          QStringLiteral("FILE.tvd"));
    parser.addOptions({tcpOption, loggerOption, ptyOption, typeOption, baudOption, dirOption, passwordOption,
                       memoryOption});
    SimLoggerStationArgs::addOptions(parser);
    parser.process(app);

    // Without --data-dir the data folder comes from the program's own folder.
    const QString dataDir = parser.isSet(dirOption) ? parser.value(dirOption)
                                                    : AppPaths::forProgram(QCoreApplication::applicationDirPath()).dataDir();
    SimDataFileImage image;
    // The memory file is read before the type is chosen, so its own type id can choose the preset.
    if (parser.isSet(memoryOption)) {
        image = SimDataFileImage::read(parser.value(memoryOption), QDir(dataDir).filePath(QStringLiteral("Rx.def")));
        if (!image.error.isEmpty()) {
            err << parser.value(memoryOption) << ": " << image.error << Qt::endl;
            return 1;
        }
    }
    // --type wins over the type id stored in the memory file.
    const QString typeId = parser.isSet(typeOption) ? parser.value(typeOption) : image.typeId;
    std::optional<SimPreset> preset;
    if (!typeId.isEmpty()) {
        preset = SimPresets::find(dataDir, typeId);
    } else {
        // With no type id anywhere, the first preset found is used; none at all ends the program
        // below.
        const QList<SimPreset> all = SimPresets::load(dataDir);
        if (!all.isEmpty())
            preset = all.first();
    }
    if (!preset) {
        err << "no receiver type " << typeId << " in " << QDir(dataDir).filePath(QStringLiteral("Rx.def")) << Qt::endl;
        return 1;
    }
    if (parser.isSet(passwordOption))
        preset->password = parser.value(passwordOption);
    bool baudOk = true;
    // Without the option the pace is 0; a value that is not a number or is negative ends the
    // program.
    const int baud = parser.isSet(baudOption) ? parser.value(baudOption).toInt(&baudOk) : 0;
    if (!baudOk || baud < 0) {
        err << "--delay-baud takes a positive number" << Qt::endl;
        return 1;
    }

    std::vector<Served> served;
    // Every transport gets its own receiver from the same preset, so the receivers share no state;
    // a memory image longer than the receiver's memory is cut to memorySize.
    auto newReceiver = [&] {
        auto rx = std::make_unique<SimReceiver>(*preset);
        rx->setBaudRate(baud);
        if (!image.bytes.isEmpty())
            rx->setMemory(preset->memoryStart, image.bytes.left(preset->memorySize()));
        return rx;
    };
    // Only loopback addresses are accepted; any other address fails before a receiver is made.
    auto serveTcp = [&](const QString &value, SimTcpServer::Mode mode, const char *label) {
        const std::optional<Endpoint> ep = parseEndpoint(value);
        if (!ep || !ep->address.isLoopback()) {
            err << label << ": give a loopback ADDR:PORT, e.g. 127.0.0.1:10001" << Qt::endl;
            return false;
        }
        Served s;
        s.receiver = newReceiver();
        s.tcp = std::make_unique<SimTcpServer>(*s.receiver, ep->address, ep->port, mode);
        if (!s.tcp->isListening()) {
            err << label << " " << value << ": " << s.tcp->errorString() << Qt::endl;
            return false;
        }
        // Prints the port the server reports rather than the text given.
        out << label << " " << ep->address.toString() << ":" << s.tcp->port() << Qt::endl;
        // Kept only once listening; on failure the local Served is destroyed with its receiver.
        served.push_back(std::move(s));
        return true;
    };
    // Any transport that fails ends the program with 1 before the event loop starts.
    for (const QString &v : parser.values(tcpOption)) {
        if (!serveTcp(v, SimTcpServer::Mode::Plain, "tcp"))
            return 1;
    }
    for (const QString &v : parser.values(loggerOption)) {
        if (!serveTcp(v, SimTcpServer::Mode::Logger, "logger"))
            return 1;
    }
    if (parser.isSet(ptyOption)) {
        Served s;
        s.receiver = newReceiver();
        s.pty = std::make_unique<SimPty>(*s.receiver);
        if (!s.pty->isOpen()) {
            err << "pty: " << s.pty->errorString() << Qt::endl;
            return 1;
        }
        out << "pty " << s.pty->slavePath() << Qt::endl;
        served.push_back(std::move(s));
    }
    std::vector<std::unique_ptr<SimLoggerStation>> stations;
    // Logger stations are started from their own options and kept apart from served, so console
    // commands do not reach them.
    if (!SimLoggerStationArgs::start(parser, stations, out, err))
        return 1;
    // At least one transport or station must run, or there is nothing to serve.
    if (served.empty() && stations.empty()) {
        err << "nothing to serve: give --tcp, --logger, --pty or --logger-device" << Qt::endl;
        return 1;
    }
    // The preset's memory range is printed as uppercase hexadecimal start and end addresses.
    out << "type " << preset->typeId << " memory " << QString::number(preset->memoryStart, 16).toUpper() << "-"
        << QString::number(preset->memoryEnd(), 16).toUpper() << Qt::endl;

    QSocketNotifier signalNotifier(signalFd, QSocketNotifier::Read);
    // Either stop signal ends the event loop.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds the start of a line until its newline arrives in a later read.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false); // end of input: keep serving until a signal
            return;
        }
        pending.append(buffer, n);
        qsizetype end = 0;
        // Each complete line is taken out of pending; text after the last newline waits for the
        // next read.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
            // The same command goes to every served receiver, and each non-empty answer is printed
            // on its own line.
            for (const Served &s : served) {
                const QString answer = SimConsole::apply(line, *s.receiver);
                if (!answer.isEmpty())
                    out << answer << Qt::endl;
            }
        }
    });

    // When the loop ends, the signal descriptor is closed and the served receivers are destroyed
    // as main returns.
    const int rc = app.exec();
    ::close(signalFd);
    return rc;
}
