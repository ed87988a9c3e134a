#pragma once

#include <QList>

// Where a printed table puts its columns and rows, in printer units: each
// column as wide as its title with a few limits per view, flexible columns
// sharing the rest of the page, rows going down the page with the title row
// repeated at the top of every new page.
namespace PrintLayout {

enum class View { Memory, File, History, Battery };

inline constexpr int kLeft = 150;
inline constexpr int kColumnGap = 40;
inline constexpr int kTop = 100;
inline constexpr int kBottom = 100;
inline constexpr int kRowGap = 10;

struct Column {
    int left = 0;
    int width = 0;
    int textHeight = 0;

    bool operator==(const Column &) const = default;
};

// titleWidths and titleHeights: the measured titles; kinds: the column ids of
// the file view (read for View::File only).
QList<Column> columns(View view, const QList<int> &titleWidths, const QList<int> &titleHeights, const QList<int> &kinds,
                      int pageWidth);

struct Line {
    int row = 0; // grid row; 0 is the title row
    int y = 0;
};
// The lines of every page: all rows from the title row (0) to rowCount - 1, each
// rowHeight + kRowGap below the last; a row that would start below the page
// bottom opens a new page that begins with the title row again.
QList<QList<Line>> pages(int rowCount, int rowHeight, int pageHeight);

} // namespace PrintLayout
