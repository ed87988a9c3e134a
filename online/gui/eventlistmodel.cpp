/*
 * Shows either a History or a BatteryList, chosen by the constructor that ran, as a flat table
 * whose columns are a list of ListField values. Only one of m_history and m_battery is set, and
 * each method branches on m_history first. Cell text comes from text() and header captions from
 * caption(); both read the shared language texts by index or the user labels. A changed signal
 * from the list triggers a full model reset, so views fetch every row again.
 */
#include "online/gui/eventlistmodel.h"

#include "online/batterylist.h"
#include "online/eventlistfile.h"
#include "online/history.h"

#include <QColor>

namespace {

constexpr int kSerialCaption = 28;
constexpr int kButtonCaption = 29;
constexpr int kHistoryTimeCaption = 216;
constexpr int kBatteryTimeCaption = 168;
constexpr int kBatteryCaption = 169;
constexpr int kLowText = 204;
constexpr int kReplacedText = 205;
constexpr int kGoodText = 217;

// Low entries in both lists use this red; the green is used only for battery-page entries that are
// not low.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 0x80, 0);

// Shared by both lists for the user fields; a field that is not a user field gives an empty
// string.
QString userText(const UserFields &u, ListField field)
{
    switch (field) {
    case ListField::UserId:
        return QString::number(u.userId);
    case ListField::User1:
        return u.user1;
    case ListField::User2:
        return u.user2;
    case ListField::User3:
        return u.user3;
    case ListField::User4:
        return u.user4;
    default:
        return {};
    }
}

} // namespace

// A history model starts with all five user fields among its columns; setColumns can narrow them
// later.
EventListModel::EventListModel(History &history, const QStringList &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_history(&history)
    , m_texts(texts)
    , m_columns(ListColumns::history({true, true, true, true, true}))
{
    connect(&history, &History::changed, this, &EventListModel::reset);
}

EventListModel::EventListModel(BatteryList &battery, const QStringList &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_battery(&battery)
    , m_texts(texts)
    , m_columns(battery.columns())
{
    connect(&battery, &BatteryList::changed, this, &EventListModel::reset);
}

void EventListModel::setColumns(const QList<ListField> &columns, const UserLabels &labels)
{
    // The reset around both assignments makes views drop column counts and captions taken from the
    // old columns.
    beginResetModel();
    m_columns = columns;
    m_labels = labels;
    endResetModel();
}

void EventListModel::reset()
{
    // An empty reset pair is enough because the entries live in the list; views then ask for
    // rowCount and data again.
    beginResetModel();
    endResetModel();
}

int EventListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has child rows.
    if (parent.isValid())
        return 0;
    return int(m_history ? m_history->entries().size() : m_battery->entries().size());
}

int EventListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString EventListModel::text(int row, ListField field) const
{
    if (m_history) {
        const HistoryEntry &e = m_history->entries().at(row);
        switch (field) {
        case ListField::Serial:
            return e.serial;
        case ListField::Button:
            return e.button;
        case ListField::Time:
            return EventListFile::formatTime(e.time);
        case ListField::LowBattery:
            return m_texts.value(e.lowBattery ? kLowText : kGoodText);
        default:
            return userText(e.user, field);
        }
    }
    const BatteryEntry &e = m_battery->entries().at(row);
    switch (field) {
    case ListField::Serial:
        return e.serial;
    case ListField::State:
        // Only a state equal to kLow gives the low text; every other state shows as replaced.
        return m_texts.value(e.state != BatteryEntry::kLow ? kReplacedText : kLowText);
    case ListField::Time:
        return EventListFile::formatTime(e.time);
    default:
        return userText(e.user, field);
    }
}

QVariant EventListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from before a reset whose row or column may no longer exist.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const ListField field = m_columns.at(index.column());
    if (role == Qt::DisplayRole)
        return text(index.row(), field);
    // The stored time of the entry, which the spreadsheet export takes instead of the text.
    if (role == Qt::UserRole && field == ListField::Time)
        return m_history ? m_history->entries().at(index.row()).time : m_battery->entries().at(index.row()).time;
    // In the history only a low battery is coloured and a good one keeps the view's default
    // colour; on the battery page the state is red when low and green otherwise.
    if (role == Qt::ForegroundRole) {
        if (m_history && field == ListField::LowBattery && m_history->entries().at(index.row()).lowBattery)
            return kRed;
        if (m_battery && field == ListField::State)
            return m_battery->entries().at(index.row()).state == BatteryEntry::kLow ? kRed : kGreen;
    }
    return {};
}

QString EventListModel::caption(ListField field) const
{
    switch (field) {
    case ListField::Serial:
        return m_texts.value(kSerialCaption);
    case ListField::Button:
        return m_texts.value(kButtonCaption);
    case ListField::Time:
        return m_texts.value(m_history ? kHistoryTimeCaption : kBatteryTimeCaption);
    case ListField::LowBattery:
    case ListField::State:
        return m_texts.value(kBatteryCaption);
    case ListField::UserId:
        // User captions come from the labels given to setColumns: index 0 for the user ID, 1 to 4
        // for user fields 1 to 4.
        return m_labels[0];
    case ListField::User1:
        return m_labels[1];
    case ListField::User2:
        return m_labels[2];
    case ListField::User3:
        return m_labels[3];
    case ListField::User4:
        return m_labels[4];
    }
    return {};
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions are given; rows have no header text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return caption(m_columns.at(section));
}
