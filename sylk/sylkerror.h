#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Failure of the spreadsheet writer; message() is the Czech text shown to the user.
class SylkError final : public std::exception
{
public:
    explicit SylkError(const QString &message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
