/*
 * Lays out a printed record table. Each column starts as wide as its title, is widened by its
 * widest cell up to 600, and is then bounded by a rule chosen per view. Flexible columns share
 * what is left of the page, and all columns are placed left to right with kColumnGap between them.
 * scaleToFit, fitText and pages then work on that layout.
 */
#include "shell/printlayout.h"

#include "views/columnkind.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace PrintLayout {

namespace {

enum class Rule { None, AtLeast200, AtLeast300, AtLeast350, AtMost250, Flexible };

// Memory and History choose by column position, File by column kind. Battery breaks out of the
// switch and uses the position rules after it.
Rule ruleFor(View view, int column, int kind)
{
    switch (view) {
    case View::Memory:
        return column == 3 || column == 5 ? Rule::AtLeast200 : Rule::None;
    case View::File:
        if (kind == ColumnKind::Function || kind == ColumnKind::Time || ColumnKind::isRelayFunction(kind)
            || ColumnKind::isRelayTime(kind))
            return Rule::AtLeast200;
        if (kind == ColumnKind::UserId)
            return Rule::AtMost250;
        return kind >= ColumnKind::User1 && kind <= ColumnKind::User4 ? Rule::Flexible : Rule::None;
    case View::History:
        if (column == 2)
            return Rule::AtLeast350;
        if (column == 3)
            return Rule::AtLeast300;
        if (column == 4)
            return Rule::AtMost250;
        return column >= 5 ? Rule::Flexible : Rule::None;
    case View::Battery:
        break;
    }
    if (column == 1)
        return Rule::AtLeast300;
    if (column == 2)
        return Rule::AtLeast350;
    if (column == 3)
        return Rule::AtMost250;
    return column >= 4 ? Rule::Flexible : Rule::None;
}

constexpr int kFlexibleMax = 600;
constexpr int kCellMax = 600;
constexpr int kFlexibleReserve = 320;
constexpr QChar kEllipsis(0x2026);

} // namespace

QList<Column> columns(View view, const QList<int> &titleWidths, const QList<int> &titleHeights, const QList<int> &kinds,
                      int pageWidth, const QList<int> &cellWidths)
{
    QList<Column> result(titleWidths.size());
    QList<int> flexible;
    int flexibleLeast = 0; // the widest flexible title or cell
    int fixedSum = 0;
    for (int c = 0; c < titleWidths.size(); ++c) {
        Column &column = result[c];
        column.textHeight = titleHeights.value(c);
        // Short values (times, relay lists) print whole; a long text still ends with "…".
        column.width = std::max(titleWidths.at(c), std::min(cellWidths.value(c), kCellMax));
        // AtMost250 is applied after the cell widening, so it can cut a column below its own
        // title: a title 300 wide gives 250.
        switch (ruleFor(view, c, kinds.value(c, -1))) {
        case Rule::AtLeast200:
            column.width = std::max(column.width, 200);
            break;
        case Rule::AtLeast300:
            column.width = std::max(column.width, 300);
            break;
        case Rule::AtLeast350:
            column.width = std::max(column.width, 350);
            break;
        case Rule::AtMost250:
            column.width = std::min(column.width, 250);
            break;
        case Rule::Flexible:
            flexible.append(c);
            flexibleLeast = std::max(flexibleLeast, column.width);
            // Flexible columns are left out of fixedSum; their width is set after the loop.
            continue;
        case Rule::None:
            break;
        }
        fixedSum += column.width;
    }
    if (!flexible.isEmpty()) {
        // Example: a page 3000 wide, fixed columns 1500 and two flexible ones give (3000 - 300 -
        // 1500 - 320) / 2 = 440. That stays 440 if the widest flexible title or cell is 400, and
        // becomes 500 if it is 500.
        const int share = (pageWidth - 2 * kLeft - fixedSum - kFlexibleReserve) / int(flexible.size());
        // A page too narrow for the others still leaves the flexible columns
        // room for their titles and texts; the whole table is then scaled.
        const int width = std::clamp(share, std::min(flexibleLeast, kFlexibleMax), kFlexibleMax);
        for (const int c : std::as_const(flexible))
            result[c].width = width;
    }
    int left = kLeft;
    for (Column &column : result) {
        column.left = left;
        left += column.width + kColumnGap;
    }
    return result;
}

// Example: a last column at 2500, 400 wide, needs 2500 + 400 + 150 = 3050; on a page 2800 wide the
// factor is 2800 / 3050, about 0.92.
double scaleToFit(const QList<Column> &columns, int pageWidth)
{
    if (columns.isEmpty() || pageWidth <= 0)
        return 1.0;
    const Column &last = columns.constLast();
    const int needed = last.left + last.width + kLeft;
    return needed <= pageWidth ? 1.0 : double(pageWidth) / needed;
}

QString fitText(const QString &text, int width, const TextWidth &measure)
{
    if (text.isEmpty() || measure(text) <= width)
        return text;
    // Cut only where a character ends, so no accent or surrogate half is left behind.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // ends holds each boundary inside the text. The end itself is left out, since the whole text
    // is already known not to fit.
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        ends.append(at);
    const auto cut = [&text](qsizetype length) {
        QString kept = text.left(length);
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        return kept + kEllipsis;
    };
    // The longest beginning that fits, found by halving: a longer beginning is never narrower.
    qsizetype low = 0;
    // low is the number of boundaries known to fit and high the most that may. Rounding middle up
    // makes every step shrink the range.
    qsizetype high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (measure(cut(ends.at(middle - 1))) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low == 0 ? QString(kEllipsis) : cut(ends.at(low - 1));
}

// Example: rowHeight 40 and pageHeight 500 give a step of 50 and a limit of 400. The first page
// holds rows 0 to 6 at y 100 to 400, and the second opens with the title row at 100 and row 7 at
// 150.
QList<QList<Line>> pages(int rowCount, int rowHeight, int pageHeight)
{
    QList<QList<Line>> result;
    if (rowCount <= 0)
        return result;
    const int step = rowHeight + kRowGap;
    result.append(QList<Line>());
    int y = kTop;
    for (int row = 0; row < rowCount; ++row) {
        result.last().append({row, y});
        y += step;
        // A new page only when a row follows, each one starting with the titles.
        if (y > pageHeight - kBottom && row + 1 < rowCount) {
            result.append(QList<Line>{Line{0, kTop}});
            y = kTop + step;
        }
    }
    return result;
}

} // namespace PrintLayout
