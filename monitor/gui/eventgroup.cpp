/*
 * Builds one event list from the given model: a single-selection table view with an Add, Edit and
 * Remove column beside it, every object name derived from name. The mouse handlers turn a left
 * press on the caption strip, 4 to 11 pixels below the group's top, into a drag. The press sets
 * m_dragging and emits handlePressed, each later move emits handleMoved, and the left release
 * emits handleReleased and clears the flag. All three report global y, not local y.
 */
#include "monitor/gui/eventgroup.h"

#include "monitor/eventtablemodel.h"
#include "views/gui/griddelegate.h"
#include "monitor/gui/gridstyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

EventGroup::EventGroup(EventTableModel *model, const QString &name, QWidget *parent)
    : QGroupBox(parent)
    , m_grid(new QTableView(this))
    , m_add(new QPushButton(this))
    , m_edit(new QPushButton(this))
    , m_remove(new QPushButton(this))
{
    // With name "Alarm" the names are "AlarmGroup", "AlarmGrid", "AddAlarmButton",
    // "EditAlarmButton" and "RemoveAlarmButton".
    setObjectName(name + QStringLiteral("Group"));
    m_grid->setObjectName(name + QStringLiteral("Grid"));
    m_add->setObjectName(QStringLiteral("Add") + name + QStringLiteral("Button"));
    m_edit->setObjectName(QStringLiteral("Edit") + name + QStringLiteral("Button"));
    m_remove->setObjectName(QStringLiteral("Remove") + name + QStringLiteral("Button"));
    // Without tracking, mouseMoveEvent only arrives while a button is held, and hovering the strip
    // could not switch the cursor.
    setMouseTracking(true);

    GridStyle::apply(m_grid, QAbstractItemView::SingleSelection);
    m_grid->setModel(model);
    m_grid->setItemDelegate(new GridDelegate(m_grid));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    // The 14-pixel top margin keeps the grid below the caption strip, which ends 11 pixels down.
    layout->setContentsMargins(6, 14, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void EventGroup::applyTexts(const QStringList &texts, int titleEntry)
{
    // QStringList::value gives an empty string for an index past the end, so a short text list
    // leaves captions blank instead of failing.
    setTitle(texts.value(titleEntry));
    m_add->setText(texts.value(242));
    m_edit->setText(texts.value(243));
    m_remove->setText(texts.value(244));
}

int EventGroup::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Gives -1 when nothing is current, for example in an empty list.
    return current.isValid() ? current.row() : -1;
}

void EventGroup::mouseMoveEvent(QMouseEvent *event)
{
    const int y = int(event->position().y());
    // While dragging, every move is reported even outside the strip, and the cursor is left as it
    // is.
    if (m_dragging)
        Q_EMIT handleMoved(int(event->globalPosition().y()));
    else
        setCursor(onHandle(y) ? Qt::SplitVCursor : Qt::ArrowCursor);
    QGroupBox::mouseMoveEvent(event);
}

void EventGroup::mousePressEvent(QMouseEvent *event)
{
    // Only a left press inside the strip starts a drag, and that press is kept from QGroupBox.
    if (event->button() == Qt::LeftButton && onHandle(int(event->position().y()))) {
        m_dragging = true;
        Q_EMIT handlePressed(int(event->globalPosition().y()));
        return;
    }
    QGroupBox::mousePressEvent(event);
}

void EventGroup::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any other button passes through, and the drag goes on.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::ArrowCursor);
        Q_EMIT handleReleased(int(event->globalPosition().y()));
        return;
    }
    QGroupBox::mouseReleaseEvent(event);
}
