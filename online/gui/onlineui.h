#pragma once

#include "online/gui/onlinecontext.h"

#include <QObject>

#include <memory>

class BatteryList;
class BatteryPage;
class DirectControlPage;
class EventSound;
class History;
class HistoryPage;
class LastTxPanel;
class ListStoreMessages;
class OnlineEvents;
class OnlineMode;
class PauseWindow;
class QBoxLayout;
class QWidget;
class OnlineHost;

// Online mode in the main window: the Online command, the last-Tx panel, the
// history, battery and direct control pages, the pause window and the
// messages. It reaches the rest of the window through its host.
class OnlineUi final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineUi)

public:
    // The pages are filled with their grids and controls; the panel is added
    // to panelLayout.
    // window parents the pause window and the message boxes.
    OnlineUi(const OnlineContext &context, OnlineHost &host, QWidget &window, QWidget *historyHost,
             QWidget *batteryHost, QWidget *directHost, QBoxLayout *panelLayout);
    ~OnlineUi() override;

    History &history() { return *m_history; }
    BatteryList &battery() { return *m_battery; }
    OnlineMode &mode() { return *m_mode; }
    OnlineEvents &events() { return *m_events; }
    EventSound &sound() { return *m_sound; }
    LastTxPanel *panel() const { return m_panel; }
    HistoryPage *historyPage() const { return m_historyPage; }
    BatteryPage *batteryPage() const { return m_batteryPage; }
    DirectControlPage *directPage() const { return m_directPage; }
    PauseWindow *pauseWindow() const { return m_pauseWindow; }

    // The Online command: logs in when needed, then switches online mode on or off.
    void onlineCommand();
    // Switches online mode on (the receiver must be logged in).
    void start();
    // Switches online mode off and waits, letting events run, until the link
    // is closed; true when online mode ran.
    bool leave();
    bool isActive() const;

    // At start-up: the battery list, then the history.
    void loadLists();
    // At the program's end: the last stores of the lists are finished and a failure told.
    void finishStores();
    // The user fields shown and their captions follow the settings.
    void refreshColumns();
    // The column widths of the history and battery grids into the settings.
    void storeWidths();
    // The record list changed: the lists take their user fields again.
    void refillUsers();
    void applyTexts();
    // The history page became the shown page.
    void historyPageShown();

private:
    void connectMode();
    void activeChanged(bool active);
    void showPendingMessages();
    void syncSettings();

    const OnlineContext m_context;
    OnlineHost &m_host;
    QWidget &m_window;
    std::unique_ptr<History> m_history;
    std::unique_ptr<BatteryList> m_battery;
    std::unique_ptr<OnlineMode> m_mode;
    EventSound *m_sound;
    LastTxPanel *m_panel;
    std::unique_ptr<OnlineEvents> m_events;
    HistoryPage *m_historyPage;
    BatteryPage *m_batteryPage;
    DirectControlPage *m_directPage;
    PauseWindow *m_pauseWindow;
    ListStoreMessages *m_storeMessages = nullptr;
};
