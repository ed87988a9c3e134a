#pragma once

#include "link/loggerframes.h"
#include "loggertool/loggerrequest.h"

#include <QString>

// Asks the device for its record count and clock.
class StateRequest final : public LoggerRequest
{
    Q_OBJECT

public:
    using LoggerRequest::LoggerRequest;
    const LoggerFrames::StateReply &state() const { return m_state; }

    // The device clock as dd.MM.yyyy hh:mm:ss, whatever its values.
    static QString clockText(const LoggerFrames::StateReply &state);

protected:
    void begin() override;
    void onFrame(const QByteArray &frame) override;

private:
    LoggerFrames::StateReply m_state;
};
