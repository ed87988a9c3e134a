#pragma once

#include "sim/simline.h"
#include "sim/simloggerdevice.h"

#include <QByteArray>

#include <optional>

// One open byte stream to the host (a TCP client or a pseudo-terminal master)
// with its line to the receiver and, for the logger device, the frame layer.
// Not thread-safe: lives on its transport's thread.
class SimConnection final
{
public:
    SimConnection(int fd, SimReceiver &receiver, bool logger);

    int fd() const { return m_fd; }
    // Reads what the host sent; false when the stream ended or broke.
    bool readHost();
    // Moves bytes along the line and writes what is due; false when the stream broke.
    bool pump();
    bool wantsWrite() const { return !m_send.isEmpty(); }
    std::optional<qint64> nextDueNs() const { return m_line.nextDueNs(); }
    // The receiver or the frame layer wants the connection closed.
    bool shouldClose() const;
    // Logger: frames sent between replies.
    void queueDeviceFrame(const QByteArray &frame) { m_deviceFrames += frame; }
    void setDeviceFrameEvery(int n) { m_frameEvery = n; }
    void resetLine() { m_line.reset(); }

private:
    bool flush();

    int m_fd;
    SimLine m_line;
    bool m_logger;
    SimLoggerDevice m_device;
    QByteArray m_send;
    QByteArray m_deviceFrames;
    int m_frameEvery = 0;
    bool m_broken = false;
};
