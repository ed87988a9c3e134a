#pragma once

#include "online/gui/onlinehost.h"

class MainWindow;

// The main window as online mode sees it: the session's login, the link
// commands, the Online command and the direct control tab, and the record and
// find commands that the last-Tx panel and the battery page start.
class MainOnlineHost final : public OnlineHost
{
public:
    explicit MainOnlineHost(MainWindow &window);

    bool ensureLoggedIn() override;
    bool isLoggedIn() const override;
    bool hasFullRights() const override;
    bool isFileOpen() const override;
    void setLinkCommandsEnabled(bool enabled) override;
    void onlineChanged(bool active, bool directControl) override;
    void addReceived(const QString &serial, const QString &button) override;
    void findRecord(const QString &recordKey) override;

private:
    MainWindow &m_window;
};
