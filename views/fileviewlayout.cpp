/*
 * Wraps a stored ColumnLayout with the view's sort state and the moves that reorder kinds. The
 * shown columns are the first count slots. Showing or hiding a user column moves it across that
 * boundary and changes the count by one.
 */
#include "views/fileviewlayout.h"

#include "views/columnkind.h"

#include <algorithm>

FileViewLayout FileViewLayout::defaultSingle()
{
    return FileViewLayout(ColumnLayout::fromText(ColumnLayout::defaultSingleText()));
}

FileViewLayout FileViewLayout::defaultMulti()
{
    return FileViewLayout(ColumnLayout::fromText(ColumnLayout::defaultMultiText()));
}

FileViewLayout FileViewLayout::fromSettings(const ColumnLayout &stored, int singleRelay, int visibleUserFields)
{
    FileViewLayout layout(stored);
    layout.m_columns.count = shownColumnCount(singleRelay, visibleUserFields);
    return layout;
}

int FileViewLayout::kindAt(int column) const
{
    return column >= 0 && column < kSlots ? m_columns.kinds[static_cast<std::size_t>(column)] : ColumnKind::None;
}

QList<int> FileViewLayout::shownKinds() const
{
    const int shown = std::clamp(m_columns.count, 0, int(kSlots));
    return QList<int>(m_columns.kinds.begin(), m_columns.kinds.begin() + shown);
}

int FileViewLayout::shownColumnCount(int singleRelay, int visibleUserFields)
{
    // For example, singleRelay 3 with 2 user fields gives 4 + 6 + 2 = 12. A singleRelay of 0 means
    // the relay-mask layout with 7 fixed columns. The sum is capped at 60.
    const int fixed = singleRelay > 0 ? 4 + 2 * std::min(singleRelay, ColumnKind::MaxRelays) : 7;
    return std::min(fixed + visibleUserFields, int(kSlots));
}

int FileViewLayout::columnOf(int kind) const
{
    const auto found = std::find(m_columns.kinds.begin(), m_columns.kinds.end(), kind);
    return found == m_columns.kinds.end() ? -1 : int(found - m_columns.kinds.begin());
}

void FileViewLayout::moveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= kSlots || to >= kSlots || from == to)
        return;
    auto first = m_columns.kinds.begin();
    // Moving from 2 to 5 shifts the kinds at 3..5 left by one and puts the kind from 2 at 5; a
    // sortColumn of 4 then becomes 3.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // The sort column keeps naming the kind it named before the move.
    if (sortColumn == from)
        sortColumn = to;
    else if (from < sortColumn && sortColumn <= to)
        --sortColumn;
    else if (to <= sortColumn && sortColumn < from)
        ++sortColumn;
}

void FileViewLayout::showUserColumn(int kind)
{
    const int column = columnOf(kind);
    // Also returns for a missing kind (-1). Otherwise the kind moves to the first hidden slot,
    // which the count then takes in.
    if (column < m_columns.count || m_columns.count >= kSlots)
        return;
    moveColumn(column, m_columns.count);
    ++m_columns.count;
}

void FileViewLayout::hideUserColumn(int kind)
{
    const int column = columnOf(kind);
    if (column < 0 || column >= m_columns.count)
        return;
    // Moved to the last shown slot, so once the count drops it is the first hidden one.
    moveColumn(column, m_columns.count - 1);
    --m_columns.count;
}
