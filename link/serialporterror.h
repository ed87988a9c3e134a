#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised when a serial port cannot be opened; carries the text
// "Port <device path> není k dispozici".
class SerialPortError final : public std::exception
{
public:
    explicit SerialPortError(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
