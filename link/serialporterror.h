#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised when a serial port cannot be opened; carries the text
// "Port <device path> není k dispozici" and, when this user lacks the
// permission, the advice how to get it.
class SerialPortError final : public std::exception
{
public:
    explicit SerialPortError(const QString &message, const QString &accessAdvice = {})
        : m_message(message), m_accessAdvice(accessAdvice), m_utf8(message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    QString accessAdvice() const { return m_accessAdvice; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_accessAdvice;
    QByteArray m_utf8;
};
