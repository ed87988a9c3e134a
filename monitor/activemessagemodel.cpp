/*
 * Shows the messages that MonitorReception reports active as a table. refresh rebuilds the row
 * list from activeInOrder under a model reset, and each row holds a message index through which
 * data reads the reception's message and its state. Colours come from MessageStyle and follow the
 * blink phase set by setBlinkPhase; ticking a row toggles the reception's mark.
 */
#include "monitor/activemessagemodel.h"

#include "monitor/monitorreception.h"

#include <array>

namespace {

// Header language entries by column; -1 leaves the first column untitled.
constexpr std::array<int, 4> kTitleEntries = {-1, 232, 233, 239};
const QString kTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

} // namespace

ActiveMessageModel::ActiveMessageModel(MonitorReception &reception, const QStringList &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_reception(reception)
    , m_texts(texts)
{
}

int ActiveMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ActiveMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

MessageLook ActiveMessageModel::lookOf(int messageIndex) const
{
    const MonitorMessage &m = m_reception.message(messageIndex);
    return MessageStyle::look(m.colour, m.size, m.blink, m_fontName);
}

QVariant ActiveMessageModel::data(const QModelIndex &index, int role) const
{
    const int message = messageAt(index.row());
    if (message < 0)
        return {};
    const MonitorMessage &m = m_reception.message(message);
    const MessageState &s = m_reception.state(message);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            // The link alarm shows a dash in place of its number.
            return message == m_reception.linkAlarmIndex() ? QStringLiteral("-") : QString::number(m.number);
        case TextColumn:
            return m.text;
        case TimeColumn:
            return s.activatedAt.toString(kTimeFormat);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == TickColumn)
            return s.marked ? Qt::Checked : Qt::Unchecked;
        return {};
    case BackgroundRole:
        // Colours are worked out on each call from the look and blink phase, so a phase change
        // needs only dataChanged.
        return QVariant::fromValue(MessageStyle::shown(lookOf(message), m_blinkPhase).background);
    case TextColourRole:
        return QVariant::fromValue(MessageStyle::shown(lookOf(message), m_blinkPhase).text);
    case FontNameRole:
        return m_fontName;
    case FontSizeRole:
        return m.size;
    default:
        return {};
    }
}

QVariant ActiveMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    const int entry = kTitleEntries[size_t(section)];
    // QStringList::value gives an empty string for an entry beyond the table.
    return entry < 0 ? QString() : m_texts.value(entry);
}

Qt::ItemFlags ActiveMessageModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == TickColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ActiveMessageModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int message = messageAt(index.row());
    if (role != Qt::CheckStateRole || index.column() != TickColumn || message < 0)
        return false;
    // The reception offers only a toggle, so it is called just when the mark differs from the
    // wanted state.
    const bool want = value.value<Qt::CheckState>() == Qt::Checked;
    if (m_reception.state(message).marked != want)
        m_reception.toggleMarked(message);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void ActiveMessageModel::setBlinkPhase(bool phase)
{
    m_blinkPhase = phase;
    // Without rows the last index would be invalid, so nothing is signalled.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {BackgroundRole, TextColourRole});
}

void ActiveMessageModel::refresh()
{
    // A reset rather than row moves: the new order may share nothing with the old.
    beginResetModel();
    m_rows = m_reception.activeInOrder();
    endResetModel();
}

int ActiveMessageModel::messageAt(int row) const
{
    // Rows outside the list give -1, which data and setData take as no message.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1;
}
