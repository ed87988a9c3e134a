#pragma once

#include "service/serviceoptions.h"

#include <QTemporaryDir>

#include <memory>

class SimDemoReceiver;

// The demo: the simulated receiver of "Tavrel --demo" in this process, with the
// sample data and monitoring files, and the lists in a folder of its own that
// disappears at the end.
class ServiceDemo final
{
public:
    ServiceDemo();
    ~ServiceDemo();
    ServiceDemo(const ServiceDemo &) = delete;
    ServiceDemo &operator=(const ServiceDemo &) = delete;

    // Starts the receiver and points the options at it; the reason when it cannot.
    std::optional<QString> start(ServiceOptions &options, const QString &dataDir, const QString &sampleFile);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimDemoReceiver> m_receiver;
};
