#pragma once

#include <QList>
#include <QString>

struct ColumnLayout;

// Which column kind the file view shows in each display column, how many are
// shown, and the sort state; one layout per relay layout.
class FileViewLayout final
{
public:
    static constexpr int kSlots = 60;

    FileViewLayout();
    // kinds: up to 60 ids in display order (missing ones become "no column").
    explicit FileViewLayout(const QList<int> &kinds);

    static FileViewLayout defaultSingle();
    static FileViewLayout defaultMulti();

    // Reads the stored list: element 0 (count at saving) followed by the ids.
    static FileViewLayout fromStored(const QList<int> &stored);
    // The list to store: the shown count and the 60 ids.
    QList<int> toStored() const;

    // The layout kept in the settings, showing the columns of the relay layout in use.
    static FileViewLayout fromSettings(const ColumnLayout &stored, int singleRelay, int visibleUserFields);
    void toSettings(ColumnLayout &stored) const;

    int kindAt(int column) const;
    const QList<int> &kinds() const { return m_kinds; }
    int shownCount() const { return m_shownCount; }
    // Shown columns: 7 (relay-mask) or 4 + 2*singleRelay (per-relay) plus the visible user fields.
    void setShownCount(int count) { m_shownCount = count; }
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
    QList<int> m_kinds;
    int m_shownCount = 0;
};
