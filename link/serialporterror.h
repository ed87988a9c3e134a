#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised when a serial port cannot be opened; carries the text
// "Port <device path> není k dispozici" and, when this user lacks the
// permission, the advice how to get it, with the device and the system's error number.
class SerialPortError final : public std::exception
{
public:
    explicit SerialPortError(const QString &message, const QString &accessAdvice = {}, const QString &device = {},
                             int systemError = 0)
        : m_message(message), m_accessAdvice(accessAdvice), m_device(device), m_systemError(systemError),
          m_utf8(message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    QString accessAdvice() const { return m_accessAdvice; }
    QString device() const { return m_device; }
    int systemError() const { return m_systemError; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_accessAdvice;
    QString m_device;
    int m_systemError = 0;
    QByteArray m_utf8;
};
