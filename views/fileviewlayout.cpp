#include "views/fileviewlayout.h"

#include "shell/gridconfig.h"
#include "views/columnkind.h"

FileViewLayout::FileViewLayout()
    : m_kinds(kSlots, ColumnKind::None)
{
}

FileViewLayout::FileViewLayout(const QList<int> &kinds)
    : FileViewLayout()
{
    for (qsizetype i = 0; i < kinds.size() && i < kSlots; ++i)
        m_kinds[i] = kinds.at(i);
}

FileViewLayout FileViewLayout::defaultSingle()
{
    return fromStored({12, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6});
}

FileViewLayout FileViewLayout::defaultMulti()
{
    // The stored default names relays 1 to 19 only.
    QList<int> stored = {11, 7, 8, 9, 10, 11, 0, 1, 2, 3};
    for (int relay = 1; relay < ColumnKind::MaxRelays; ++relay)
        stored << ColumnKind::RelayFunctionBase + relay << ColumnKind::RelayTimeBase + relay;
    return fromStored(stored);
}

FileViewLayout FileViewLayout::fromStored(const QList<int> &stored)
{
    FileViewLayout layout(stored.mid(1));
    layout.m_shownCount = stored.isEmpty() ? 0 : std::clamp(stored.first(), 0, int(kSlots));
    return layout;
}

QList<int> FileViewLayout::toStored() const
{
    QList<int> stored;
    stored.reserve(kSlots + 1);
    stored << m_shownCount;
    stored << m_kinds;
    return stored;
}

FileViewLayout FileViewLayout::fromSettings(const ColumnLayout &stored, int singleRelay, int visibleUserFields)
{
    FileViewLayout layout(QList<int>(stored.Kinds.begin(), stored.Kinds.end()));
    layout.m_shownCount = shownColumnCount(singleRelay, visibleUserFields);
    return layout;
}

void FileViewLayout::toSettings(ColumnLayout &stored) const
{
    stored.Count = m_shownCount;
    for (int i = 0; i < ColumnLayout::kSlots; ++i)
        stored.Kinds[i] = kindAt(i);
}

int FileViewLayout::kindAt(int column) const
{
    return column >= 0 && column < m_kinds.size() ? m_kinds.at(column) : ColumnKind::None;
}

int FileViewLayout::shownColumnCount(int singleRelay, int visibleUserFields)
{
    const int fixed = singleRelay > 0 ? 4 + 2 * std::min(singleRelay, ColumnKind::MaxRelays) : 7;
    return std::min(fixed + visibleUserFields, int(kSlots));
}

int FileViewLayout::columnOf(int kind) const
{
    return int(m_kinds.indexOf(kind));
}

void FileViewLayout::moveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= kSlots || to >= kSlots || from == to)
        return;
    m_kinds.move(from, to);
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
    if (column < m_shownCount || m_shownCount >= kSlots)
        return;
    moveColumn(column, m_shownCount);
    ++m_shownCount;
}

void FileViewLayout::hideUserColumn(int kind)
{
    const int column = columnOf(kind);
    if (column < 0 || column >= m_shownCount)
        return;
    moveColumn(column, m_shownCount - 1);
    --m_shownCount;
}
