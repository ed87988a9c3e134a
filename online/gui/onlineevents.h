#pragma once

#include "online/transmitterevent.h"

#include <QList>
#include <QObject>

#include <functional>

class BatteryList;
class EventSound;
class History;
class LastTxPanel;
class OnlineHost;
struct OnlineContext;
struct UserRecord;

// What becomes of a polled event in the window: the last-Tx panel, the
// history and the battery list by their levels, the rows of the record
// views, the "Add" button, the monitoring and the beep.
class OnlineEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineEvents)

public:
    // The record views as online mode sees them.
    struct Views {
        // The records of the rows in view order; empty while the view shows none.
        std::function<QList<const UserRecord *>()> memoryRows;
        std::function<QList<const UserRecord *>()> fileRows;
        std::function<void(int row)> makeMemoryRowCurrent;
        std::function<void(int row)> makeFileRowCurrent;
        std::function<bool()> monitorAddDialogShown;
    };

    OnlineEvents(const OnlineContext &context, OnlineHost &host, History &history, BatteryList &battery, LastTxPanel &panel, EventSound &sound,
                 QObject *parent = nullptr);

    void setViews(const Views &views) { m_views = views; }
    const Views &views() const { return m_views; }
    // Where the monitoring takes its events (serial, raw button); unset: nowhere yet.
    void setMonitoringReception(std::function<void(const QString &, const QString &)> reception)
    {
        m_monitoring = std::move(reception);
    }

    // One polled event, empty ones included.
    void take(const TransmitterEvent &event);

Q_SIGNALS:
    // The panel shows the event (for measurements and tests).
    void panelRefreshed();

private:
    void handOverToMonitoring(const TransmitterEvent &event);
    void signalEvent();

    const OnlineContext &m_context;
    OnlineHost &m_host;
    History &m_history;
    BatteryList &m_battery;
    LastTxPanel &m_panel;
    EventSound &m_sound;
    Views m_views;
    std::function<void(const QString &, const QString &)> m_monitoring;
};
