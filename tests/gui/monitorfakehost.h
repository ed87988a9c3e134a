#pragma once

// A main window stand-in for the monitoring widgets: online mode as a flag,
// the pick views as lists of events, and a record of what was asked.

#include "monitor/gui/monitorhost.h"
#include "monitor/monitor.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainmonitorhost.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "support/testpaths.h"

#include <QAction>

#include <functional>

#include <QDir>
#include <QWidget>

class FakeMonitorHost final : public MonitorHost
{
public:
    bool loginSucceeds = true;
    bool loggedIn = false;
    bool online = false;
    bool onlineSucceeds = true;
    bool fullRights = true;
    int onlineStarts = 0;
    int onlineStops = 0;
    int closeRequests = 0;
    int frontRequests = 0;
    int panelShows = 0;
    int panelHides = 0;
    QWidget *shownPanel = nullptr;
    QRect area{0, 0, 1000, 700};
    std::array<QList<MonitorEvent>, 3> picks;
    std::array<bool, 3> pickRows = {true, true, true};
    QList<int> pagesShown;
    bool lastTxAddHeld = false;

    bool ensureLoggedIn() override
    {
        loggedIn = loggedIn || loginSucceeds;
        return loggedIn;
    }
    bool isOnline() const override { return online; }
    void startOnline() override
    {
        ++onlineStarts;
        online = onlineSucceeds;
    }
    // Runs when online mode ends, as the end of online mode is reported.
    std::function<void()> onStop;
    void stopOnline() override
    {
        ++onlineStops;
        online = false;
        if (onStop)
            onStop();
    }
    bool hasFullRights() const override { return fullRights; }
    void closeProgram() override { ++closeRequests; }
    void showMessagesPanel(QWidget *panel, bool shown) override
    {
        shownPanel = shown ? panel : nullptr;
        (shown ? panelShows : panelHides)++;
        if (panel)
            panel->setVisible(shown);
    }
    void bringToFront() override { ++frontRequests; }
    QRect workArea() const override { return area; }
    bool pickPageHasRows(int page) const override { return pickRows.at(size_t(page)); }
    void showPage(int page) override { pagesShown.append(page); }
    QList<MonitorEvent> selectedEvents(int page) const override { return picks.at(size_t(page)); }
    void holdLastTxAdd(bool hold) override { lastTxAddHeld = hold; }
    QString txDefPath() const override { return QDir(TestPaths::dataDir()).filePath(QStringLiteral("Tx.def")); }
    std::array<QString, 5> userLabels() const override
    {
        return {QStringLiteral("User ID"), QStringLiteral("Name"), QStringLiteral("What"), QStringLiteral("Where"),
                QStringLiteral("Note")};
    }
    std::array<bool, 5> userFieldsShown() const override { return {true, true, false, true, false}; }
    void requestStatusRefresh() override {}
};

// Online mode of a real main window as a flag: the session and the poll are not
// part of the monitoring tests. The monitor command becomes available.
inline void fakeOnline(MainWindow &window, bool &online)
{
    MainMonitorHost::Online hooks;
    hooks.ensureLoggedIn = [] { return true; };
    hooks.isOnline = [&online] { return online; };
    hooks.start = [&online] { online = true; };
    hooks.stop = [&online] { online = false; };
    window.monitorHost()->setOnline(hooks);
    window.actions().setAvailable(window.actions().monitorAction, true);
    window.actions().monitorAction->setEnabled(true);
}

// Adds a message per text and point size that opens a window, each raised by
// button 1 of a serial of its own; gives the serials in order, or none when
// an event could not be added.
inline QStringList addWindowMessages(Monitor &monitor, const QList<std::pair<const char *, int>> &shown)
{
    QStringList serials;
    for (const auto &[text, size] : shown) {
        MonitorMessage m;
        m.text = QLatin1String(text);
        m.size = size;
        m.colour = 2;
        m.window = true;
        const int index = monitor.addMessage(MonitorMessage{});
        monitor.updateMessage(index, m);
        monitor.currentMessage = index;
        monitor.addToActive = true;
        serials.append(QStringLiteral("C4%1").arg(0xA1000 + index, 5, 16).toUpper());
        if (monitor.addEvent(serials.last(), QStringLiteral("1")) != Monitor::AddOutcome::Added)
            return {};
    }
    return serials;
}
