#pragma once

#include "views/columnlayout.h"

#include <QList>

// Which column kind the file view shows in each display column, how many are
// shown, and the sort state; one layout per relay layout. The columns are the
// very value that the settings store.
class FileViewLayout final
{
public:
    static constexpr int kSlots = ColumnLayout::kSlots;

    FileViewLayout() = default;
    explicit FileViewLayout(const ColumnLayout &columns) : m_columns(columns) {}

    static FileViewLayout defaultSingle();
    static FileViewLayout defaultMulti();

    // The layout kept in the settings, showing the columns of the relay layout in use.
    static FileViewLayout fromSettings(const ColumnLayout &stored, int singleRelay, int visibleUserFields);
    // What the settings keep: the shown count and the 60 kinds.
    const ColumnLayout &columns() const { return m_columns; }

    int kindAt(int column) const;
    // The kinds of the shown columns, in display order.
    QList<int> shownKinds() const;
    int shownCount() const { return m_columns.count; }
    // Shown columns: 7 (relay-mask) or 4 + 2*singleRelay (per-relay) plus the visible user fields.
    void setShownCount(int count) { m_columns.count = count; }
    static int shownColumnCount(int singleRelay, int visibleUserFields);

    // Display column of a kind, or -1.
    int columnOf(int kind) const;
    // Moves the kind at display column from to display column to; the kinds between shift.
    void moveColumn(int from, int to);
    void showUserColumn(int kind);
    void hideUserColumn(int kind);

    int sortColumn = 0;
    bool sortAscending = true;

private:
    ColumnLayout m_columns;
};
