#pragma once

#include <QString>

// What online mode needs from the main window: the receiver login and the
// window's parts that follow online mode (its link commands, the Online
// command, the direct control tab) or that the last-Tx panel and the battery
// page start (adding a record, finding one). The main window implements it.
class OnlineHost
{
public:
    virtual ~OnlineHost() = default;

    // Logs a receiver in when none is; true when one is logged in afterwards.
    virtual bool ensureLoggedIn() = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool hasFullRights() const = 0;
    virtual bool isFileOpen() const = 0;

    // The commands that use the link are usable again, or not while a step runs.
    virtual void setLinkCommandsEnabled(bool enabled) = 0;
    // Online mode went on or off; directControl: its page is offered.
    virtual void onlineChanged(bool active, bool directControl) = 0;

    // The last-Tx panel's "Add": a record for the transmitter heard last.
    virtual void addReceived(const QString &serial, const QString &button) = 0;
    // The battery page's find: the record of an entry, or the page stays.
    virtual void findRecord(const QString &recordKey) = 0;
};
