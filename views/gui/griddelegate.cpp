/*
 * Paints each grid cell by hand rather than through the style: the background, one elided line of
 * text and a dotted focus frame. The text colour comes from the selection state, from whether the
 * row is incomplete, and from the cell's own foreground.
 */
#include "views/gui/griddelegate.h"

#include "views/recordtablemodel.h"

#include <QPainter>

GridDelegate::GridDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());

    QColor textColour = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    // Order sets precedence: the selection colour first, then red for incomplete rows, then
    // Qt::ForegroundRole over both.
    if (index.data(RecordTableModel::IncompleteRole).toBool())
        textColour = QColor(255, 0, 0);
    // A colour that carries meaning (a battery state) stays inside the selection too.
    if (const QVariant own = index.data(Qt::ForegroundRole); own.canConvert<QColor>())
        textColour = own.value<QColor>();

    const QRect textRect = option.rect.adjusted(3, 1, -2, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setPen(textColour);
    painter->setFont(option.font);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      option.fontMetrics.elidedText(text, Qt::ElideRight, std::max(textRect.width(), 0)));
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(pal.color(QPalette::Highlight).darker(140));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // The frame is drawn one pixel in from the right and bottom so it stays inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
