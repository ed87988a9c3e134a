#pragma once

#include "monitor/gui/monitorhost.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class MainWindow;

// The main window as the monitoring sees it: its views to pick events from,
// its layout while monitoring runs, and the receiver session and online mode
// (reached through hooks that the online mode sets).
class MainMonitorHost final : public QObject, public MonitorHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMonitorHost)

public:
    explicit MainMonitorHost(MainWindow &window);

    // Online mode and the session; without them monitoring cannot start.
    struct Online {
        std::function<bool()> ensureLoggedIn;
        std::function<bool()> isOnline;
        std::function<void()> start;
        std::function<void()> stop;
        // The history view's rows: whether it has any, and the selected ones.
        std::function<bool()> historyHasRows;
        std::function<QList<MonitorEvent>()> historySelection;
    };
    void setOnline(Online online) { m_online = std::move(online); }

    bool ensureLoggedIn() override;
    bool isOnline() const override;
    void startOnline() override;
    void stopOnline() override;
    bool hasFullRights() const override;
    void closeProgram() override;
    void showMessagesPanel(QWidget *panel, bool shown) override;
    void bringToFront() override;
    QRect workArea() const override;
    bool pickPageHasRows(int page) const override;
    void showPage(int page) override;
    QList<MonitorEvent> selectedEvents(int page) const override;
    void holdLastTxAdd(bool hold) override;
    // The last-Tx panel shows a polled event: while held, its "Add" waits.
    void lastTxShown();
    QString txDefPath() const override;
    std::array<QString, 5> userLabels() const override;
    std::array<bool, 5> userFieldsShown() const override;
    void requestStatusRefresh() override;

    bool isPanelShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePanel();
    void setMonitoringLayout(bool monitoring);

    MainWindow &m_window;
    Online m_online;
    QPointer<QWidget> m_panel;
    QList<QPointer<QAction>> m_silencedActions;
    bool m_lastTxAddHeld = false;
    bool m_lastTxAddOffered = false;
};
