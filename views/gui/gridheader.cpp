/*
 * Draws every header section itself: a button-face fill with a light and dark raised edge, the
 * elided title and, in the sorted section, a filled triangle at the right end whose direction
 * follows the sort order. setSortMark stores the marked section and repaints only when the section
 * or the direction changes.
 */
#include "views/gui/gridheader.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMarkSize = 7;
constexpr int kTextIndent = 3;

} // namespace

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("GridHeader"));
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // 16 pixels is the narrowest a section can be made; ColumnFitter never fits a column below
    // this minimum.
    setMinimumSectionSize(16);
}

void GridHeader::setSortMark(int section, bool ascending)
{
    if (section == m_sortSection && ascending == m_ascending)
        return;
    m_sortSection = section;
    m_ascending = ascending;
    viewport()->update();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Sections are at least 20 pixels high, the same as the grids' rows.
    size.setHeight(std::max(size.height(), 20));
    return size;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    const QPalette &pal = palette();
    painter->fillRect(rect, pal.button());

    // Raised edge: light along the left and top, shadow along the bottom and right.
    painter->setPen(pal.color(QPalette::Light));
    painter->drawLine(rect.bottomLeft(), rect.topLeft());
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->setPen(pal.color(QPalette::Dark));
    painter->drawLine(QPoint(rect.left() + 1, rect.bottom()), rect.bottomRight());
    painter->drawLine(rect.bottomRight(), QPoint(rect.right(), rect.top() + 1));

    QRect textRect = rect.adjusted(kTextIndent, 1, -2, 0);
    if (logicalIndex == m_sortSection) {
        // The mark sits in a 7-pixel box ending 3 pixels left of the section's right edge, centred
        // vertically; a right edge at x 100 puts the box at x 90 to 96.
        const QRect box(rect.right() - 3 - kMarkSize, rect.center().y() - kMarkSize / 2, kMarkSize, kMarkSize);
        // The title stops one pixel left of the mark, so the two never overlap.
        textRect.setRight(box.left() - 1);
        QPainterPath triangle;
        // Ascending points up, with its base along the bottom and its apex at the top centre;
        // descending is the mirror image.
        if (m_ascending) {
            triangle.moveTo(box.left(), box.bottom());
            triangle.lineTo(box.right() + 1, box.bottom());
            triangle.lineTo(box.left() + kMarkSize / 2.0, box.top());
        } else {
            triangle.moveTo(box.left(), box.top());
            triangle.lineTo(box.right() + 1, box.top());
            triangle.lineTo(box.left() + kMarkSize / 2.0, box.bottom());
        }
        triangle.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, pal.color(QPalette::WindowText));
    }
    // Without a model the section still paints its frame, with an empty title.
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    painter->setPen(pal.color(QPalette::WindowText));
    painter->setFont(font());
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      fontMetrics().elidedText(text, Qt::ElideRight, std::max(textRect.width(), 0)));
    painter->restore();
}
