#pragma once

#include "monitor/monitorevent.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>

class QWidget;

// What the monitoring needs from the main window: the receiver session and
// online mode, the window's layout while monitoring runs, and the record and
// history views that events are picked from. The main window implements it;
// the tests answer it directly.
class MonitorHost
{
public:
    virtual ~MonitorHost() = default;

    // --- monitoring mode
    // Logs a receiver in when none is; false when that failed.
    virtual bool ensureLoggedIn() = 0;
    virtual bool isOnline() const = 0;
    virtual void startOnline() = 0;
    virtual void stopOnline() = 0;
    virtual bool hasFullRights() const = 0;
    // Ends the program through the normal close path.
    virtual void closeProgram() = 0;
    // Puts the messages panel over the whole client area (hiding the pages,
    // the last-Tx panel and the tool bar, disabling the menus and buttons that
    // may not be used meanwhile), or restores the window.
    virtual void showMessagesPanel(QWidget *panel, bool shown) = 0;
    // Restores the program if minimised and brings it to the front.
    virtual void bringToFront() = 0;
    // The screen area that message windows are placed in.
    virtual QRect workArea() const = 0;

    // --- the monitoring page
    // The pages the add dialog picks from: 0 memory view, 1 file view, 2 history.
    virtual bool pickPageHasRows(int page) const = 0;
    virtual void showPage(int page) = 0;
    // Serial and button of the selected rows of a pick page, top to bottom.
    virtual QList<MonitorEvent> selectedEvents(int page) const = 0;
    // While the add dialog is open the last-Tx panel's "Add" stays disabled;
    // released, it is as the last event shown there offers it.
    virtual void holdLastTxAdd(bool hold) = 0;
    // Tx.def for the event dialog.
    virtual QString txDefPath() const = 0;
    // Captions and visibility of user ID, user 1 .. user 4 for the event grids and dialog.
    virtual std::array<QString, 5> userLabels() const = 0;
    virtual std::array<bool, 5> userFieldsShown() const = 0;
    // The settings changed by the page (sort, heights, widths) are kept by the host.
    virtual void requestStatusRefresh() = 0;
};
