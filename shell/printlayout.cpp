#include "shell/printlayout.h"

#include "views/columnkind.h"

#include <algorithm>

namespace PrintLayout {

namespace {

enum class Rule { None, AtLeast200, AtLeast300, AtLeast350, AtMost250, Flexible };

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
constexpr int kFlexibleReserve = 320;

} // namespace

QList<Column> columns(View view, const QList<int> &titleWidths, const QList<int> &titleHeights, const QList<int> &kinds,
                      int pageWidth)
{
    QList<Column> result(titleWidths.size());
    QList<int> flexible;
    int fixedSum = 0;
    for (int c = 0; c < titleWidths.size(); ++c) {
        Column &column = result[c];
        column.width = titleWidths.at(c);
        column.textHeight = titleHeights.value(c);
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
            continue;
        case Rule::None:
            break;
        }
        fixedSum += column.width;
    }
    if (!flexible.isEmpty()) {
        const int share = (pageWidth - 2 * kLeft - fixedSum - kFlexibleReserve) / int(flexible.size());
        // A page too narrow for the others leaves the flexible columns no room, never a negative one.
        const int width = std::clamp(share, 0, kFlexibleMax);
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
