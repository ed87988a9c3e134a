#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QAbstractItemModel;

// Find in the grids: the search state and the downward search without wrapping.
namespace FindSearch {

// The grids that keep their own find position.
enum Grid { MemoryGrid = 0, FileGrid = 1, historyGrid = 2, batteryGrid = 3, GridCount = 4 };

// Where the next search of one grid begins. Rows count from 1 as the grid shows
// them under its header; column is where the last hit was.
struct Position {
    int column = 0;
    int startRow = 1;
};

struct State {
    QString text;        // last accepted search text; empty until the first
    int columnChoice = 0; // entry of the column list; 0 = all columns
    std::array<Position, GridCount> positions{};

    void resetPositions() { positions.fill(Position{}); }
};

// True when text occurs in cell, exact and case-sensitive; an empty cell or
// an empty text never matches.
bool cellHolds(const QString &cell, const QString &text);

// Searches the model rows from position.startRow to the last row, either one
// column (column >= 0) or every column. On a hit returns the grid row (1-based),
// remembers the hit column and makes the next search start below it.
std::optional<int> search(const QAbstractItemModel &model, const QString &text, int column, Position &position);

} // namespace FindSearch
