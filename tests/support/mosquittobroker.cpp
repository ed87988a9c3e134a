/*
 * Runs a mosquitto process for one test. The constructor picks a free loopback port. start()
 * writes a configuration for that port into the object's temporary folder, launches the program
 * and polls with TCP connects until the listener answers. Because the port is fixed at
 * construction, a start() after stop() or kill() comes back on the same address. Both output
 * channels go into one buffer for log() and for start()'s error text.
 */
#include "support/mosquittobroker.h"

#include "model/safefilewriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <pwd.h>
#include <unistd.h>

namespace {

// kStartMs bounds both the wait for the process to start and the later wait for its listener;
// kStopMs bounds each wait for it to end.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
constexpr int kTryMs = 200;

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    // Returns 0 when nothing can listen, and start() turns that into an error. The probe closes on
    // return, which leaves the port for the broker.
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.serverPort();
}

} // namespace

MosquittoBroker::MosquittoBroker(const QStringList &extraConfig)
    : m_port(freeLoopbackPort())
    , m_extra(extraConfig)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

MosquittoBroker::~MosquittoBroker()
{
    kill();
}

QString MosquittoBroker::program()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin")});
    return found;
}

bool MosquittoBroker::start()
{
    const QString exe = program();
    if (exe.isEmpty()) {
        m_error = QStringLiteral("mosquitto is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    if (!m_dir.isValid() || m_port == 0) {
        m_error = QStringLiteral("no folder or no free loopback port for the broker");
        return false;
    }
    QByteArray config = "per_listener_settings false\n";
    // Started as root, mosquitto would become the user "mosquitto", who may not write the test's folder.
    if (const passwd *me = getpwuid(getuid()))
        config += QByteArray("user ") + me->pw_name + '\n';
    config += "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
    bool ownAuth = false;
    bool persistence = false;
    // Extra lines follow the listener line. Only a line starting with "persistence" and a space
    // turns persistence on, so a persistence_location line alone does not. Only an allow_anonymous
    // line of their own replaces the default.
    for (const QString &line : std::as_const(m_extra)) {
        config += line.toUtf8() + '\n';
        ownAuth = ownAuth || line.startsWith(QLatin1String("allow_anonymous"));
        persistence = persistence || line.startsWith(QLatin1String("persistence "));
    }
    if (!ownAuth)
        config += "allow_anonymous true\n";
    // Sessions kept over a restart are saved in the broker's own folder.
    if (persistence)
        config += "persistence_location " + QDir(m_dir.path()).absolutePath().toUtf8() + "/\n";
    else
        config += "persistence false\n";
    const QString conf = QDir(m_dir.path()).filePath(QStringLiteral("mosquitto.conf"));
    if (!SafeFileWriter::writeFile(conf, config, &m_error))
        return false;
    m_process.start(exe, {QStringLiteral("-c"), conf});
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("mosquitto did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("mosquitto ended: ") + QString::fromUtf8(log());
            return false;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), m_port);
        if (socket.waitForConnected(kTryMs))
            return true;
        // A short pause between attempts that also refreshes the process state, so a broker that
        // exits is reported with its log instead of after the whole deadline.
        m_process.waitForFinished(kTryMs / 4);
    }
    m_error = QStringLiteral("mosquitto took no connection on port %1").arg(m_port);
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kStopMs))
        kill();
}

void MosquittoBroker::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kStopMs);
}

QByteArray MosquittoBroker::log() const
{
    // readAll consumes the buffer, so each call returns only what arrived since the previous one.
    return const_cast<QProcess &>(m_process).readAll();
}
