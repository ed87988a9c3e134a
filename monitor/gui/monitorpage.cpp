// The monitoring page: its grids and the commands on messages.
#include "monitor/gui/monitorpage.h"

#include "monitor/eventtablemodel.h"
#include "monitor/gui/adddialog.h"
#include "monitor/gui/colourswatchdelegate.h"
#include "monitor/gui/eventdialog.h"
#include "monitor/gui/eventgroup.h"
#include "monitor/gui/gridstyle.h"
#include "monitor/gui/messagedialog.h"
#include "monitor/gui/monitorhost.h"
#include "monitor/messagetablemodel.h"
#include "monitor/monitor.h"
#include "views/gui/gridheader.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Builds the message grid with its empty-grid hint, the activating and deactivating event groups,
// the Add menu and the dialogs, and connects them to the Monitor so the grids follow its changes.
MonitorPage::MonitorPage(Monitor &monitor, const QStringList &texts, MonitorHost &host, QWidget *mainWindow,
                         QWidget *parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_texts(texts)
    , m_host(host)
    , m_mainWindow(mainWindow)
    , m_model(new MessageTableModel(monitor, texts, this))
    , m_grid(new QTableView(this))
    , m_header(GridStyle::apply(m_grid, QAbstractItemView::ExtendedSelection))
    , m_emptyHint(new QLabel(m_grid->viewport()))
    , m_activeModel(new EventTableModel(monitor, EventList::Activating, texts, this))
    , m_deactiveModel(new EventTableModel(monitor, EventList::Deactivating, texts, this))
    , m_dragLine(new QFrame(this))
    , m_messageDialog(new MessageDialog(texts, mainWindow))
    , m_eventDialog(new EventDialog(texts, mainWindow))
    , m_addDialog(new AddDialog(texts, mainWindow))
    , m_addMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("MonitorPageContent"));
    m_grid->setObjectName(QStringLiteral("MonitorGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ColourSwatchDelegate(MessageTableModel::SwatchRole, 3, m_grid));
    m_grid->setMinimumHeight(GroupHeights::kGridMinimum);
    // The model picks the sort from the clicked column. The header mark and the selection are then
    // refreshed, and the host is told, since it keeps the sort setting.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        m_model->sortBy(column);
        m_header->setSortMark(m_model->sortColumn(), m_model->sortAscending());
        refreshMessages();
        m_host.requestStatusRefresh();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            editMessages();
    });

    // Where the rows would be, the empty grid says how to fill it; the grid's own
    // header stays, so the columns are known before the first message exists.
    m_emptyHint->setObjectName(QStringLiteral("EmptyHint"));
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyHint->setForegroundRole(QPalette::PlaceholderText);
    // A layout on the grid's viewport holds the hint at top centre; the stretch below pushes it
    // up.
    auto *hintLayout = new QVBoxLayout(m_grid->viewport());
    hintLayout->addWidget(m_emptyHint, 0, Qt::AlignHCenter | Qt::AlignTop);
    hintLayout->addStretch();

    m_dragLine->setObjectName(QStringLiteral("SplitLine"));
    m_dragLine->setFrameShape(QFrame::HLine);
    m_dragLine->setStyleSheet(QStringLiteral("background: palette(button-text); border: none;"));
    m_dragLine->setFixedHeight(1);
    // The one-pixel line stays hidden until a group handle is dragged.
    m_dragLine->hide();

    // Menu texts are filled later in applyTexts, so they follow the language shown.
    m_bySerial = m_addMenu->addAction(QString());
    m_fromMemory = m_addMenu->addAction(QString());
    m_fromFile = m_addMenu->addAction(QString());
    m_fromHistory = m_addMenu->addAction(QString());
    m_bySerial->setObjectName(QStringLiteral("AddPopupSerialNumber"));
    m_fromMemory->setObjectName(QStringLiteral("AddPopupMemory"));
    m_fromFile->setObjectName(QStringLiteral("AddPopupUser"));
    m_fromHistory->setObjectName(QStringLiteral("AddPopupHistory"));
    connect(m_bySerial, &QAction::triggered, this, [this] { addBySerial(); });
    // Page numbers follow MonitorHost: 0 memory view, 1 file view, 2 history.
    connect(m_fromMemory, &QAction::triggered, this, [this] { addFromPage(0); });
    connect(m_fromFile, &QAction::triggered, this, [this] { addFromPage(1); });
    connect(m_fromHistory, &QAction::triggered, this, [this] { addFromPage(2); });
    connect(m_addDialog, &AddDialog::picked, this, [this](int page) { addPicked(page); });
    connect(m_addDialog, &AddDialog::closed, this, [this] {
        // When the add dialog closes, the last-Tx "Add" is released and this page is shown again.
        m_host.holdLastTxAdd(false);
        m_host.showPage(kTab);
    });

    buildGroups();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_activeGroup);
    layout->addWidget(m_deactiveGroup);
    applyHeights();

    // Any change to messages or events in the Monitor redraws the matching grids.
    connect(&m_monitor, &Monitor::messagesChanged, this, [this] { refreshMessages(); });
    connect(&m_monitor, &Monitor::eventsChanged, this, [this] { refreshEvents(); });
    // Moving to another message row loads that message's events into both groups.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refreshEvents(); });
    applyTexts();
    refreshMessages();
}

MonitorPage::~MonitorPage()
{
    // The dialogs belong to the main window; they go with the page that drives them.
    delete m_addDialog;
    delete m_eventDialog;
    delete m_messageDialog;
}

void MonitorPage::buildGroups()
{
    m_activeGroup = new EventGroup(m_activeModel, QStringLiteral("Active"), this);
    m_deactiveGroup = new EventGroup(m_deactiveModel, QStringLiteral("Deactive"), this);
    // Both groups are wired the same way; list is captured by value, so each lambda acts on its
    // own group.
    for (const EventList list : {EventList::Activating, EventList::Deactivating}) {
        EventGroup *g = group(list);
        connect(g->addButton(), &QPushButton::clicked, this, [this, list] { addEventClicked(list); });
        connect(g->editButton(), &QPushButton::clicked, this, [this, list] { editEvent(list); });
        connect(g->removeButton(), &QPushButton::clicked, this, [this, list] { removeEvent(list); });
        connect(g->grid(), &QAbstractItemView::doubleClicked, this, [this, list] { editEvent(list); });
        connect(g, &EventGroup::handlePressed, this, [this](int y) { startDrag(y); });
        connect(g, &EventGroup::handleMoved, this, [this](int y) { followDrag(y); });
        // Press and move pass only the y position; release also needs the group it ends on.
        connect(g, &EventGroup::handleReleased, this, [this, list](int y) { endDrag(list, y); });
    }
}

EventGroup *MonitorPage::group(EventList list) const
{
    return list == EventList::Activating ? m_activeGroup : m_deactiveGroup;
}

void MonitorPage::applyTexts()
{
    // 240 and 241 are the text indexes of the two group captions.
    m_activeGroup->applyTexts(m_texts, 240);
    m_deactiveGroup->applyTexts(m_texts, 241);
    m_bySerial->setText(m_texts.value(245));
    m_fromMemory->setText(m_texts.value(246));
    m_fromFile->setText(m_texts.value(247));
    m_fromHistory->setText(m_texts.value(248));
    // Named as the Edit menu names the command, in the language shown.
    QString add = m_texts.value(12);
    // The accelerator mark and a trailing " ..." are removed, so a text such as "&Add ..." reads
    // "Add".
    add.remove(QLatin1Char('&')).remove(QStringLiteral(" ..."));
    m_emptyHint->setText(QStringLiteral("No messages yet: use %1 to create the first one.").arg(add));
    m_header->setSortMark(m_model->sortColumn(), m_model->sortAscending());
    m_header->viewport()->update();
}

int MonitorPage::currentMessage() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Returns -1 when the grid has no current cell.
    return current.isValid() ? m_model->messageAt(current.row()) : -1;
}

void MonitorPage::setCurrentMessage(int index)
{
    const int row = m_model->rowOf(index);
    if (row < 0)
        return;
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MonitorPage::refreshMessages()
{
    // The current message stays current, wherever the sort puts it.
    const int current = currentMessage();
    const QModelIndex now = m_grid->currentIndex();
    // The current column is kept as well, so the cursor stays in the same column after a re-sort.
    const int column = now.isValid() ? now.column() : 0;
    m_model->refresh();
    m_emptyHint->setVisible(m_model->rowCount() == 0);
    // With no current message, message 0 becomes current. An empty grid gives row -1 and selects
    // nothing.
    const int row = m_model->rowOf(current >= 0 ? current : 0);
    if (row >= 0) {
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    refreshEvents();
}

void MonitorPage::refreshEvents()
{
    const std::array<bool, 5> shown = m_host.userFieldsShown();
    const std::array<QString, 5> labels = m_host.userLabels();
    const int current = currentMessage();
    for (const EventList list : {EventList::Activating, EventList::Deactivating}) {
        EventGroup *g = group(list);
        auto *model = static_cast<EventTableModel *>(g->grid()->model());
        // The same message keeps its current event row.
        const int row = model->message() == current ? g->currentRow() : 0;
        model->setUserFields(shown, labels);
        model->showMessage(current);
        // The row is clamped when the list got shorter, so row 5 of 3 becomes row 2. An empty list
        // gets no current index.
        if (model->rowCount() > 0)
            g->grid()->setCurrentIndex(model->index(std::clamp(row, 0, model->rowCount() - 1), 0));
    }
}

void MonitorPage::setSort(int column, bool ascending)
{
    m_model->setSort(column, ascending);
    m_header->setSortMark(m_model->sortColumn(), m_model->sortAscending());
    refreshMessages();
}

int MonitorPage::sortColumn() const
{
    return m_model->sortColumn();
}

bool MonitorPage::sortAscending() const
{
    return m_model->sortAscending();
}

bool MonitorPage::addMessage()
{
    // The dialog starts from a default message. Cancelling adds nothing and returns false.
    m_messageDialog->setMessage(MonitorMessage{});
    if (m_messageDialog->exec() != QDialog::Accepted)
        return false;
    // The new message's index is made current, wherever the sort places its row.
    setCurrentMessage(m_monitor.addMessage(m_messageDialog->message()));
    return true;
}

void MonitorPage::editMessages()
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows.append(index.row());
    // With no selection, the current row is edited alone.
    if (rows.isEmpty() && m_grid->currentIndex().isValid())
        rows.append(m_grid->currentIndex().row());
    // Sorting the rows makes the messages open top to bottom as shown.
    std::sort(rows.begin(), rows.end());
    // Rows give way to messages first: saving one may sort the grid anew.
    QList<int> messages;
    for (const int row : std::as_const(rows))
        messages.append(m_model->messageAt(row));
    for (const int index : std::as_const(messages)) {
        // A row without a message ends the loop, as does cancelling a dialog. Messages already
        // saved stay saved.
        if (index < 0)
            break;
        m_messageDialog->setMessage(m_monitor.message(index));
        if (m_messageDialog->exec() != QDialog::Accepted)
            break;
        m_monitor.updateMessage(index, m_messageDialog->message());
    }
}

void MonitorPage::removeMessages()
{
    // With no messages there is nothing to remove.
    if (m_monitor.count() == 0)
        return;
    QList<int> indexes;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        indexes.append(m_model->messageAt(index.row()));
    if (indexes.isEmpty() && currentMessage() >= 0)
        indexes.append(currentMessage());
    // When there is no selection and no current row, an empty list is passed.
    m_monitor.removeMessages(indexes);
}
