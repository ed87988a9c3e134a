/*
 * Declares a request whose begin sends the page read and whose onFrame keeps the record. config()
 * returns a default-constructed record until that succeeds.
 */
#pragma once

#include "link/configrecord.h"
#include "loggertool/loggerrequest.h"

// Reads the device's network configuration (page 0).
class ConfigReadRequest final : public LoggerRequest
{
    Q_OBJECT

public:
    using LoggerRequest::LoggerRequest;
    ConfigRecord config() const { return m_config; }

protected:
    void begin() override;
    void onFrame(const QByteArray &frame) override;

private:
    ConfigRecord m_config;
};
