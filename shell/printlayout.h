#pragma once

#include <QList>
#include <QString>

#include <functional>

// Where a printed table puts its columns and rows, in printer units: each
// column as wide as its title with a few limits per view, flexible columns
// sharing the rest of the page, rows going down the page with the title row
// repeated at the top of every new page. Nothing is lost at the paper's edge:
// a table wider than the page is printed smaller, and a text wider than its
// column ends with "…".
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
// the file view (read for View::File only); cellWidths: the widest text of
// each column's rows, which widens a column up to 600 (the UserID column up
// to its limit of 250). Flexible columns share the rest of the page but are
// never narrower than the widest flexible title or text (up to 600): the
// table then grows wider than the page and scaleToFit brings it back.
QList<Column> columns(View view, const QList<int> &titleWidths, const QList<int> &titleHeights, const QList<int> &kinds,
                      int pageWidth, const QList<int> &cellWidths = {});

// The factor that brings the table within pageWidth with a right margin as
// wide as the left one; 1 when it fits already, never more.
double scaleToFit(const QList<Column> &columns, int pageWidth);

// The width of a text as the printer's font sets it.
using TextWidth = std::function<int(const QString &text)>;

// What a cell prints within width: the whole text when it fits, else its
// longest beginning of whole characters (trailing spaces dropped) followed by
// "…"; a lone "…" when not even one character fits.
QString fitText(const QString &text, int width, const TextWidth &measure);

struct Line {
    int row = 0; // grid row; 0 is the title row
    int y = 0;
};
// The lines of every page: all rows from the title row (0) to rowCount - 1, each
// rowHeight + kRowGap below the last; a row that would start below the page
// bottom opens a new page that begins with the title row again.
QList<QList<Line>> pages(int rowCount, int rowHeight, int pageHeight);

} // namespace PrintLayout
