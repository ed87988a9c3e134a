#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The addresses and the MAC address a user types for a logger device, read
// strictly: a text that is not exactly one is refused rather than sent with
// its missing parts made up (an empty MAC would become FF:FF:FF:FF:FF:FF).
class DeviceInput final
{
public:
    // Four decimal numbers 0-255 joined by dots, blanks anywhere ignored
    // ("10 . 1 . 2 . 3"); the first number in the most significant byte.
    static std::optional<quint32> address(const QString &text);
    // Six pairs of hexadecimal digits, either case, joined by ":", with blanks
    // around the whole allowed.
    static std::optional<QByteArray> mac(const QString &text);
};
