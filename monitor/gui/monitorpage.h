#pragma once

#include "monitor/groupheights.h"
#include "monitor/monitorevent.h"
#include "views/columnwidths.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class AddDialog;
class EventDialog;
class EventGroup;
class EventTableModel;
class GridHeader;
class MessageDialog;
class MessageTableModel;
class Monitor;
class MonitorHost;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTableView;

// The monitoring page: the messages grid above the activating and the
// deactivating events of the current message, with the message, event and
// add dialogs that edit them.
class MonitorPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonitorPage)

public:
    // The tab of the main window that holds the page.
    static constexpr int kTab = 4;

    MonitorPage(Monitor &monitor, const QStringList &texts, MonitorHost &host, QWidget *mainWindow,
                QWidget *parent = nullptr);
    ~MonitorPage() override;

    void applyTexts();
    // The messages grid again from the list, the current message kept.
    void refreshMessages();
    // The index of the message in the current row, or -1.
    int currentMessage() const;
    void setCurrentMessage(int index);

    // The Edit menu's commands while this page is shown.
    bool addMessage();
    void editMessages();
    void removeMessages();

    // The add buttons of the two groups: the add pop-up for the current message.
    void addEventClicked(EventList list);
    // The items of the add pop-up.
    void addBySerial();
    void addFromPage(int page);
    void editEvent(EventList list);
    void removeEvent(EventList list);

    // The add dialog is open: a double-click in a pick view means OK.
    bool isPicking() const;
    void acceptPick();
    void closeAddDialog();

    // Sort, group heights and column widths, as the settings keep them.
    void setSort(int column, bool ascending);
    int sortColumn() const;
    bool sortAscending() const;
    GroupHeights heights() const { return m_heights; }
    void setHeights(const GroupHeights &heights);
    ColumnWidths columnWidths(int grid) const; // 0 messages, 1 activating, 2 deactivating
    void setColumnWidths(int grid, const ColumnWidths &widths);

    QTableView *messagesGrid() const { return m_grid; }
    EventGroup *group(EventList list) const;
    MessageDialog *messageDialog() const { return m_messageDialog; }
    EventDialog *eventDialog() const { return m_eventDialog; }
    AddDialog *addDialog() const { return m_addDialog; }
    QMenu *addMenu() const { return m_addMenu; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildGroups();
    void refreshEvents();
    bool editEventAt(EventList list, int row);
    bool runEventDialog(MonitorEvent &event);
    void reportAdd(int outcome);
    void addPicked(int page);
    void startDrag(int globalY);
    void followDrag(int globalY);
    void endDrag(EventList list, int globalY);
    void applyHeights();
    QTableView *gridOf(int grid) const;

    Monitor &m_monitor;
    const QStringList &m_texts;
    MonitorHost &m_host;
    QWidget *m_mainWindow;
    MessageTableModel *m_model;
    QTableView *m_grid;
    GridHeader *m_header;
    QLabel *m_emptyHint;
    EventTableModel *m_activeModel;
    EventTableModel *m_deactiveModel;
    EventGroup *m_activeGroup = nullptr;
    EventGroup *m_deactiveGroup = nullptr;
    QFrame *m_dragLine;
    int m_dragStart = 0;
    GroupHeights m_heights;
    MessageDialog *m_messageDialog;
    EventDialog *m_eventDialog;
    AddDialog *m_addDialog;
    QMenu *m_addMenu;
    QAction *m_bySerial;
    QAction *m_fromMemory;
    QAction *m_fromFile;
    QAction *m_fromHistory;
};
