#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ReceiverLink;

// The options that say how to reach the receiver, common to every link subcommand.
struct LinkOptions {
    enum class Transport { None, Tcp, Serial };

    Transport transport = Transport::None;
    QString host;
    QString port;
    bool logger = false; // the peer is the logger device whatever its port
    QString device;
    int speed = 9600;
    bool dumpRead = false;
    std::optional<QString> password;

    // Takes the link options out of args; nullopt (and a reason) when they are wrong or missing.
    static std::optional<LinkOptions> take(QStringList &args, QString &error);
    // Settings of a closed link.
    void apply(ReceiverLink &link) const;
};
