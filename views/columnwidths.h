#pragma once

#include <QList>

#include <initializer_list>
#include <optional>

// The widths of a grid's columns as the settings file keeps them: a column has
// either a stored width, which the user set and which wins, or none, and then it
// is as wide as its content within a maximum.
class ColumnWidths final
{
public:
    // The widest (pixels) a column without a stored width grows to fit its content:
    // a long message text or comment still leaves room for the other columns.
    static constexpr int kFitMaximum = 400;

    ColumnWidths() = default;
    // count columns, none with a stored width.
    explicit ColumnWidths(qsizetype count);
    // Every column with the given stored width.
    ColumnWidths(std::initializer_list<int> stored);

    qsizetype size() const { return m_widths.size(); }
    // The stored width of column, none also beyond the last column.
    std::optional<int> stored(qsizetype column) const;
    // Stores a width for column, adding columns up to it as needed.
    void store(qsizetype column, int width);
    // Adds columns without a stored width up to count; never drops a column.
    void extendTo(qsizetype count);
    // Moves the width of column from to to, as a header drag moves the column.
    void move(qsizetype from, qsizetype to);
    // The first shown.size() columns take what shown holds; later columns,
    // which the grid does not show now, keep theirs.
    void takeFrom(const ColumnWidths &shown);

    // The width column gets: its stored width, else its content's width
    // (header and cells) limited to 1..maximum.
    int widthFor(qsizetype column, int contentWidth, int maximum = kFitMaximum) const;
    static int fitted(int contentWidth, int maximum = kFitMaximum);

    bool operator==(const ColumnWidths &) const = default;

private:
    QList<std::optional<int>> m_widths;
};
