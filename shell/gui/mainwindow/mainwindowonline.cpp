// Online mode in the main window: its pages, the last-Tx panel and the
// signals that the session, the record commands and the tabs send it.
#include "shell/gui/mainwindow/mainwindow.h"

#include "online/gui/batterypage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineevents.h"
#include "online/gui/onlineui.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainonlinehost.h"
#include "shell/gui/records/findcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QTabWidget>

namespace {

// The records of a view's rows in view order; none while the view is empty.
QList<const UserRecord *> rowsOf(const RecordGrid *grid, bool empty, const RecordList &records)
{
    QList<const UserRecord *> rows;
    if (empty || !grid)
        return rows;
    const RecordTableModel *model = grid->recordModel();
    rows.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        const int position = model->positionAt(row);
        rows << (position > 0 && position < records.size() ? &records.at(position) : nullptr);
    }
    return rows;
}

} // namespace

void MainWindow::buildOnline(QBoxLayout *panelLayout)
{
    m_onlineHost = std::make_unique<MainOnlineHost>(*this);
    const OnlineContext context{m_context.paths,     m_context.texts,      m_context.settings,
                                m_context.records,   m_context.functions,  m_context.gridConfig,
                                m_context.labels,    m_context.session,    m_context.link};
    m_online = new OnlineUi(context, *m_onlineHost, *this, m_pages[StatusRefresh::HistoryPage],
                            m_pages[StatusRefresh::BatteryPage], m_pages[StatusRefresh::DirectControlPage],
                            panelLayout);

    OnlineEvents::Views views;
    RecordViews &v = *m_views;
    views.memoryRows = [this, &v] { return rowsOf(v.memoryGrid, v.memoryEmpty(), m_context.records); };
    views.fileRows = [this, &v] { return rowsOf(v.fileGrid, v.fileEmpty(), m_context.records); };
    views.makeMemoryRowCurrent = [&v](int row) { v.memoryGrid->selectRow(row); };
    views.makeFileRowCurrent = [&v](int row) { v.fileGrid->selectRow(row); };
    m_online->events().setViews(views);

    m_findCommands->setGrid(StatusRefresh::HistoryPage, m_online->historyPage()->grid());
    m_findCommands->setGrid(StatusRefresh::BatteryPage, m_online->batteryPage()->grid());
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
