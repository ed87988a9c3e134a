/*
 * Sets up the demo: it checks the temporary folder, starts the simulated receiver and rewrites the
 * options, so the rest of the service sees an ordinary TCP link to it. The data file, monitoring
 * file and data folder are filled in only where the caller left them empty.
 */
#include "service/servicedemo.h"

#include "sim/simdemoreceiver.h"

#include <QDir>
#include <QFile>

ServiceDemo::ServiceDemo() = default;
ServiceDemo::~ServiceDemo() = default;

std::optional<QString> ServiceDemo::start(ServiceOptions &options, const QString &dataDir, const QString &sampleFile)
{
    if (!m_dir.isValid())
        return QStringLiteral("the demo folder cannot be made: ") + m_dir.errorString();
    // The receiver is made only once the temporary folder has proved valid.
    m_receiver = std::make_unique<SimDemoReceiver>(dataDir, sampleFile);
    if (!m_receiver->error().isEmpty())
        return QStringLiteral("the simulated receiver cannot start: ") + m_receiver->error();
    LinkOptions link;
    link.transport = LinkOptions::Transport::Tcp;
    link.host = m_receiver->address();
    link.port = QString::number(m_receiver->port());
    options.link = link;
    if (options.dataFile.isEmpty())
        options.dataFile = sampleFile;
    const QString monitoring = QDir(dataDir).filePath(QStringLiteral("Sample.mon"));
    // Sample.mon is used only when it exists; without it the demo runs without monitoring.
    if (options.monitorFile.isEmpty() && QFile::exists(monitoring))
        options.monitorFile = monitoring;
    // The lists go into the temporary folder, which QTemporaryDir removes along with this object.
    if (options.dataDir.isEmpty())
        options.dataDir = m_dir.path();
    return std::nullopt;
}
