#pragma once

#include <QByteArray>

#include <optional>

// The Ethernet logger device's side of port 5000: cuts the host's stream into
// frames by their length, passes the payload of pass-through frames to the
// receiver's line and answers the state and page requests itself.
class SimLoggerDevice final
{
public:
    struct Output {
        QByteArray toLine; // bytes for the receiver's serial line
        QByteArray toHost; // device frames for the host
        bool error = false; // a frame length the device cannot take; the connection is dropped
    };

    // Frames longer than this are refused as a broken stream.
    static constexpr int kMaxFrame = 1024;

    Output hostData(const QByteArray &bytes);
    void reset();
    bool rxEnabled() const { return m_rxEnabled; }
    int passThroughFrames() const { return m_passThrough; }

    // A diagnostic frame (code 100) carrying the given bytes.
    static QByteArray diagnosticFrame(const QByteArray &bytes);
    // The frame header of a device frame with the given code and parameter length.
    static QByteArray frame(int code, const QByteArray &parameters);

private:
    void handleFrame(const QByteArray &frame, Output &out);

    QByteArray m_buffer;
    bool m_rxEnabled = false;
    int m_passThrough = 0;
};
