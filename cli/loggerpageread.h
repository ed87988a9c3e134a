#pragma once

#include "loggertool/loggerrequest.h"

#include <QByteArray>

// Reads one page of the device's memory: the check that a page written without
// a reply is really in the device.
class LoggerPageRead final : public LoggerRequest
{
    Q_OBJECT

public:
    LoggerPageRead(LoggerConnection &connection, quint16 page);
    // The page's 256 bytes once the request succeeded.
    const QByteArray &data() const { return m_data; }

protected:
    void begin() override;
    void onFrame(const QByteArray &frame) override;

private:
    quint16 m_page;
    QByteArray m_data;
};
