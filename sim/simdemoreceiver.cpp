/*
 * Starts the demo receiver in a fixed order: read the data file, find the preset for its receiver
 * type, build the receiver with that memory, and listen on loopback. Any failing step sets m_error
 * and stops there, so the announce timer runs only for a receiver that serves.
 */
#include "sim/simdemoreceiver.h"

#include "sim/simdatafileimage.h"
#include "sim/simpresets.h"

#include <QDir>
#include <QHostAddress>

SimDemoReceiver::SimDemoReceiver(const QString &dataDir, const QString &dataFile, int announceMs, QObject *parent)
    : QObject(parent)
{
    const SimDataFileImage image = SimDataFileImage::read(dataFile, QDir(dataDir).filePath(QStringLiteral("Rx.def")));
    if (!image.error.isEmpty()) {
        m_error = dataFile + QStringLiteral(": ") + image.error;
        return;
    }
    std::optional<SimPreset> preset = SimPresets::find(dataDir, image.typeId);
    if (!preset) {
        m_error = QStringLiteral("no receiver type ") + image.typeId;
        return;
    }
    // Clears the preset's password so the demo needs none.
    preset->password.clear();
    m_receiver = std::make_unique<SimReceiver>(*preset);
    // Keeps only as many image bytes as the preset's memory holds.
    m_receiver->setMemory(preset->memoryStart, image.bytes.left(preset->memorySize()));
    // Port 0 asks the system for a free port; port() reports the one chosen.
    m_server = std::make_unique<SimTcpServer>(*m_receiver, QHostAddress(address()), 0);
    if (!m_server->isListening()) {
        m_error = m_server->errorString();
        return;
    }
    connect(&m_timer, &QTimer::timeout, this, [this] { announce(); });
    m_timer.start(announceMs);
}

SimDemoReceiver::~SimDemoReceiver()
{
    // The server thread serves the receiver: it goes first.
    m_server.reset();
}

quint16 SimDemoReceiver::port() const
{
    return m_server ? m_server->port() : 0;
}

void SimDemoReceiver::announce()
{
    // Injects the next demo event in the cycle on each timer tick.
    m_receiver->injectEvent(m_events.next());
}
