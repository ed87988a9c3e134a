// Online mode in the main window: its pages, the last-Tx panel and the
// signals that the session, the record commands and the tabs send it.
#include "shell/gui/mainwindow.h"

#include "online/gui/onlineui.h"
#include "shell/gui/mainactions.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QTabWidget>

void MainWindow::buildOnline(QBoxLayout *panelLayout)
{
    m_online = new OnlineUi(m_context, *this, m_pages[StatusRefresh::HistoryPage], m_pages[StatusRefresh::BatteryPage],
                            m_pages[StatusRefresh::DirectControlPage], panelLayout);
}

void MainWindow::connectOnline()
{
    connect(m_actions->onlineAction, &QAction::triggered, m_online, &OnlineUi::onlineCommand);
    // A receiver command or the logger tool needs the link; online mode comes back after the command.
    connect(this, &MainWindow::onlineStopRequested, m_online, &OnlineUi::leave);
    connect(this, &MainWindow::onlineStartRequested, m_online, &OnlineUi::start);
    connect(this, &MainWindow::recordListsChanged, m_online, &OnlineUi::refillUsers);
    connect(m_pageControl, &QTabWidget::currentChanged, m_online, [this](int tab) {
        if (tab == StatusRefresh::HistoryPage)
            m_online->historyPageShown();
    });
}
