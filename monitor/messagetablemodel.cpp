/*
 * Shows the monitor's messages as a seven-column table whose rows follow m_order, a list of
 * message indexes that refresh rebuilds and sorts. Cells are built on demand from the message and
 * the language texts; the colour column has no display text and gives its colour only under
 * SwatchRole. messageAt and rowOf translate between rows and message indexes, so callers keep
 * message indexes while the sort order changes.
 */
#include "monitor/messagetablemodel.h"

#include "monitor/monitor.h"
#include "online/listsort.h"

#include <QFileInfo>

#include <array>

namespace {

constexpr int kYesEntry = 228;
// Header titles by index into the language texts, in the order of the Column enum.
constexpr std::array<int, 7> kTitleEntries = {232, 233, 234, 257, 235, 236, 226};
// Sound codes 1 to 5 by name; code 6 shows its file.
constexpr std::array<int, 5> kSoundEntries = {260, 261, 262, 263, 265};

QString fileNameOf(const QString &path)
{
    // Stored paths may come from another system with backslashes.
    QString p = path;
    // With slashes only, QFileInfo cuts at the last separator on every system: a stored
    // "C:\snd\bell.wav" shows as "bell.wav".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).fileName();
}

} // namespace

MessageTableModel::MessageTableModel(const Monitor &monitor, const QStringList &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_monitor(monitor)
    , m_texts(texts)
{
    refresh();
}

int MessageTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_order.size());
}

int MessageTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString MessageTableModel::cellText(int messageIndex, int column) const
{
    const MonitorMessage &m = m_monitor.message(messageIndex);
    const QString dash = QStringLiteral("-");
    switch (column) {
    case NumberColumn:
        return QString::number(m.number);
    case TextColumn:
        return m.text;
    case SizeColumn:
        return QString::number(m.size);
    case BlinkColumn:
        return m.blink ? m_texts.value(kYesEntry) : dash;
    case SoundColumn:
        // Codes 1 to 5 pick kSoundEntries[code - 1], so sound 3 reads entry 262; 6 shows the
        // file's name, and any other code shows a dash.
        if (m.sound >= 1 && m.sound <= 5)
            return m_texts.value(kSoundEntries[size_t(m.sound - 1)]);
        return m.sound == 6 ? fileNameOf(m.soundFile) : dash;
    case WindowColumn:
        if (!m.window)
            return dash;
        // A window without a picture shows the yes text.
        return m.picture.isEmpty() ? m_texts.value(kYesEntry) : fileNameOf(m.picture);
    default:
        return {};
    }
}

QVariant MessageTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_order yield -1 and an empty value for every role.
    const int message = messageAt(index.row());
    if (message < 0)
        return {};
    if (role == Qt::DisplayRole)
        return cellText(message, index.column());
    if (role == SwatchRole && index.column() == ColourColumn)
        return QVariant::fromValue(MessageStyle::swatch(m_monitor.message(message).colour));
    return {};
}

QVariant MessageTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return m_texts.value(kTitleEntries[size_t(section)]);
}

void MessageTableModel::setSort(int column, bool ascending)
{
    // An out-of-range column sorts by number.
    m_sortColumn = column >= 0 && column < ColumnCount ? column : 0;
    m_ascending = ascending;
    refresh();
}

void MessageTableModel::sortBy(int column)
{
    if (column == m_sortColumn)
        setSort(column, !m_ascending);
    else
        setSort(column, true);
}

void MessageTableModel::refresh()
{
    // A full reset makes views read every row again, since any row may have moved.
    beginResetModel();
    const QList<MonitorMessage> &messages = m_monitor.messages();
    // m_order starts as 0 to n-1, the list order that equal keys keep.
    m_order.resize(messages.size());
    for (int i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    // Texts by their code page 1250 character codes, as the history and the
    // battery list sort theirs; equal keys keep the list order both ways.
    const auto key = [this, &messages](int i) {
        const MonitorMessage &m = messages.at(i);
        switch (m_sortColumn) {
        case TextColumn:
            return ListSort::textKey(m.text);
        case ColourColumn:
            return ListSort::numberKey(m.colour);
        case SizeColumn:
            return ListSort::numberKey(m.size);
        case BlinkColumn:
            return ListSort::numberKey(m.blink);
        case SoundColumn:
            return ListSort::numberKey(m.sound);
        case WindowColumn:
            return ListSort::numberKey(m.window);
        default:
            // Also used for the number column and for any unknown column.
            return ListSort::numberKey(m.number);
        }
    };
    ListSort::sort(m_order, key, m_ascending, -1);
    endResetModel();
}

int MessageTableModel::messageAt(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order.at(row) : -1;
}

int MessageTableModel::rowOf(int messageIndex) const
{
    // -1 when the index is not in m_order, such as a message added after the last refresh.
    return int(m_order.indexOf(messageIndex));
}
