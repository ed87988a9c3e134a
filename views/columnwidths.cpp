/*
 * Keeps one optional width per column, where an absent entry means fit to content. Each operation
 * that names a column past the end first grows the list with absent entries.
 */
#include "views/columnwidths.h"

#include <algorithm>

ColumnWidths::ColumnWidths(qsizetype count)
    : m_widths(std::max<qsizetype>(count, 0))
{
}

ColumnWidths::ColumnWidths(std::initializer_list<int> stored)
{
    for (int width : stored)
        m_widths.append(width);
}

std::optional<int> ColumnWidths::stored(qsizetype column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : std::nullopt;
}

void ColumnWidths::store(qsizetype column, int width)
{
    if (column < 0)
        return;
    extendTo(column + 1);
    m_widths[column] = width;
}

void ColumnWidths::extendTo(qsizetype count)
{
    if (count > m_widths.size())
        m_widths.resize(count);
}

void ColumnWidths::move(qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from == to)
        return;
    extendTo(std::max(from, to) + 1);
    m_widths.move(from, to);
}

void ColumnWidths::takeFrom(const ColumnWidths &shown)
{
    extendTo(shown.size());
    // Absent entries of shown are copied too, so a column that shown holds without a width loses
    // its stored width here.
    for (qsizetype c = 0; c < shown.size(); ++c)
        m_widths[c] = shown.m_widths.at(c);
}

int ColumnWidths::widthFor(qsizetype column, int contentWidth, int maximum) const
{
    const std::optional<int> width = stored(column);
    return width ? *width : fitted(contentWidth, maximum);
}

int ColumnWidths::fitted(int contentWidth, int maximum)
{
    // Clamps to 1..maximum: content 520 with maximum 400 gives 400, and content 0 gives 1.
    return std::max(std::min(contentWidth, maximum), 1);
}
