// The monitoring page: adding, editing and removing the events of a message.
#include "monitor/gui/monitorpage.h"

#include "model/gui/messages.h"
#include "monitor/gui/adddialog.h"
#include "monitor/gui/eventdialog.h"
#include "monitor/gui/eventgroup.h"
#include "monitor/gui/monitorhost.h"
#include "monitor/monitor.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

constexpr int kDuplicateEntry = 127;

} // namespace

void MonitorPage::addEventClicked(EventList list)
{
    int message = currentMessage();
    if (message < 0) {
        if (!addMessage())
            return;
        message = currentMessage();
        if (message < 0)
            return;
    }
    m_monitor.currentMessage = message;
    m_monitor.addToActive = list == EventList::Activating;
    m_fromMemory->setEnabled(m_host.pickPageHasRows(0));
    m_fromFile->setEnabled(m_host.pickPageHasRows(1));
    m_addMenu->popup(QCursor::pos());
}

bool MonitorPage::runEventDialog(MonitorEvent &event)
{
    m_eventDialog->prepare(m_host.txDefPath(), m_host.userLabels(), m_host.userFieldsShown());
    m_eventDialog->setEvent(event);
    if (m_eventDialog->exec() != QDialog::Accepted)
        return false;
    event = m_eventDialog->event();
    return true;
}

void MonitorPage::reportAdd(int outcome)
{
    if (outcome == int(Monitor::AddOutcome::Duplicate))
        Messages::error(this, m_texts.value(kDuplicateEntry));
}

void MonitorPage::addBySerial()
{
    // A blank event opens the dialog; left blank, it is dropped.
    const Monitor::AddOutcome outcome = m_monitor.addEvent(
        QStringLiteral("x000000"), QStringLiteral("0"), [this](MonitorEvent &event) { return runEventDialog(event); });
    reportAdd(int(outcome));
}

void MonitorPage::addFromPage(int page)
{
    m_host.showPage(page);
    m_host.holdLastTxAdd(true);
    m_addDialog->open(page);
}

bool MonitorPage::isPicking() const
{
    return m_addDialog->isVisible();
}

void MonitorPage::acceptPick()
{
    if (!isPicking())
        return;
    addPicked(m_addDialog->page());
    m_addDialog->close();
}

void MonitorPage::closeAddDialog()
{
    if (m_addDialog->isVisible())
        m_addDialog->close();
}

void MonitorPage::addPicked(int page)
{
    const QList<MonitorEvent> events = m_host.selectedEvents(page);
    for (const MonitorEvent &e : events)
        reportAdd(int(m_monitor.addEvent(e.serial, e.button)));
}

void MonitorPage::editEvent(EventList list)
{
    const int message = currentMessage();
    if (message < 0)
        return;
    editEventAt(list, group(list)->currentRow());
}

bool MonitorPage::editEventAt(EventList list, int row)
{
    const int message = currentMessage();
    return m_monitor.editEvent(message, list, row, [this](MonitorEvent &event) { return runEventDialog(event); });
}

void MonitorPage::removeEvent(EventList list)
{
    const int message = currentMessage();
    if (message < 0)
        return;
    m_monitor.removeEvent(message, list, group(list)->currentRow());
}
