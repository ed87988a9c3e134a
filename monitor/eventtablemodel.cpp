/*
 * Table model over one event list (chosen by the EventList given at construction) of one message
 * in the Monitor, read afresh on each call. showMessage picks the message and setUserFields picks
 * which user columns follow the fixed serial and button columns; both reset the model. The first
 * two header titles come from the shared texts list, the rest from the labels given with
 * setUserFields.
 */
#include "monitor/eventtablemodel.h"

#include "monitor/monitor.h"

namespace {

// Indexes into the texts list for the serial and button column titles.
constexpr int kSerialEntry = 28;
constexpr int kButtonEntry = 29;

QString userField(const UserFields &u, int field)
{
    switch (field) {
    case 0:
        return QString::number(u.userId);
    case 1:
        return u.user1;
    case 2:
        return u.user2;
    case 3:
        return u.user3;
    default:
        return u.user4;
    }
}

} // namespace

EventTableModel::EventTableModel(const Monitor &monitor, EventList list, const QStringList &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_monitor(monitor)
    , m_list(list)
    , m_texts(texts)
{
    // Starts with all five user columns shown and empty titles.
    setUserFields({true, true, true, true, true}, {});
}

const QList<MonitorEvent> *EventTableModel::events() const
{
    // An unset message (-1) or one past the monitor's count yields null, which rowCount and
    // cellText treat as no rows.
    if (m_message < 0 || m_message >= m_monitor.count())
        return nullptr;
    return &m_monitor.message(m_message).events(m_list);
}

int EventTableModel::rowCount(const QModelIndex &parent) const
{
    const QList<MonitorEvent> *list = events();
    return parent.isValid() || !list ? 0 : int(list->size());
}

int EventTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2 + int(m_userColumns.size());
}

QString EventTableModel::cellText(int row, int column) const
{
    const QList<MonitorEvent> *list = events();
    if (!list || row < 0 || row >= list->size())
        return {};
    const MonitorEvent &e = list->at(row);
    if (column == 0)
        return e.serial;
    if (column == 1)
        return e.button;
    // Example: visible {true, false, true, false, false} gives m_userColumns [0, 2], so column 3
    // shows user2; a column past the list yields -1 and an empty cell.
    const int field = m_userColumns.value(column - 2, -1);
    return field < 0 ? QString() : userField(e.user, field);
}

QVariant EventTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return cellText(index.row(), index.column());
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return m_texts.value(kSerialEntry);
    if (section == 1)
        return m_texts.value(kButtonEntry);
    const int field = m_userColumns.value(section - 2, -1);
    return field < 0 ? QVariant() : QVariant(m_labels[size_t(field)]);
}

void EventTableModel::setUserFields(const std::array<bool, 5> &visible, const std::array<QString, 5> &labels)
{
    beginResetModel();
    m_userColumns.clear();
    for (int field = 0; field < 5; ++field) {
        if (visible[size_t(field)])
            m_userColumns.append(field);
    }
    m_labels = labels;
    endResetModel();
}

void EventTableModel::showMessage(int message)
{
    beginResetModel();
    m_message = message;
    endResetModel();
}
