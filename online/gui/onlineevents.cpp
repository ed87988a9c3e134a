/*
 * Takes each polled event and spreads it over the window in a fixed order. It hands the event to
 * the monitoring, updates a copy of the panel's state and decides whether Add may be enabled by
 * searching the memory and file record views for a matching row. It then shows the panel, emits
 * panelRefreshed and plays the signal, and finally routes non-empty events into the history and
 * the battery list. The views and the monitoring are callbacks that may be unset.
 */
#include "online/gui/onlineevents.h"

#include "model/apppaths.h"
#include "model/relayfunctions.h"
#include "online/batterylist.h"
#include "online/eventrouting.h"
#include "online/gui/eventsound.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlinecontext.h"
#include "online/gui/onlinehost.h"
#include "online/history.h"
#include "settings/tavrelsettings.h"

#include <QDir>

OnlineEvents::OnlineEvents(const OnlineContext &context, OnlineHost &host, History &history, BatteryList &battery, LastTxPanel &panel,
                           EventSound &sound, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_host(host)
    , m_history(history)
    , m_battery(battery)
    , m_panel(panel)
    , m_sound(sound)
{
}

void OnlineEvents::handOverToMonitoring(const TransmitterEvent &event)
{
    if (m_monitoring)
        m_monitoring(event.serial, event.button);
}

void OnlineEvents::take(const TransmitterEvent &e)
{
    handOverToMonitoring(e);
    LastTxPanelState state = m_panel.state();
    state.apply(e);
    // Add is disabled by default; an empty event never enables it.
    state.addEnabled = false;
    const TavrelSettings &s = m_context.settings;
    if (!e.empty) {
        AddContext add;
        add.relayMaskLayout = !m_context.functions.perRelay();
        add.monitorAddDialogShown = m_views.monitorAddDialogShown && m_views.monitorAddDialogShown();
        // For one view: whether it has no rows and whether a row matches the event; when findLast
        // is set, the last matching row is made current.
        const auto scan = [&e, &s](const std::function<QList<const UserRecord *>()> &rows,
                                   const std::function<void(int)> &makeCurrent, bool &empty, bool &match) {
            // An unset rows callback counts as an empty view.
            const QList<const UserRecord *> list = rows ? rows() : QList<const UserRecord *>{};
            empty = list.isEmpty();
            const qsizetype row = EventRouting::lastMatchingRow(list, e);
            match = row >= 0;
            if (match && s.findLast && makeCurrent)
                makeCurrent(int(row));
        };
        scan(m_views.memoryRows, m_views.makeMemoryRowCurrent, add.memoryViewEmpty, add.memoryViewMatch);
        scan(m_views.fileRows, m_views.makeFileRowCurrent, add.fileViewEmpty, add.fileViewMatch);
        state.addEnabled = addEnabled(e, add);
    }
    // The panel first: the lists below rewrite their files.
    m_panel.showState(state);
    Q_EMIT panelRefreshed();
    signalEvent();
    if (!e.empty) {
        const bool fileOpen = m_host.isFileOpen();
        const EventRouting::Route route =
            EventRouting::route(e, s.batteryMonitorLevel, s.historyMonitorLevel, fileOpen, m_context.records);
        EventRouting::record(e, route, &m_history, &m_battery, m_context.records);
    }
}

void OnlineEvents::signalEvent()
{
    const TavrelSettings &s = m_context.settings;
    // beep switches off both sounds; with it on, soundSpeaker adds the tone and soundCard adds the
    // file, each on its own.
    if (!s.beep)
        return;
    if (s.soundSpeaker)
        m_sound.playTone();
    if (s.soundCard)
        m_sound.playFile(QDir(m_context.paths.soundsDir()).filePath(QStringLiteral("SBeep.wav")));
}
