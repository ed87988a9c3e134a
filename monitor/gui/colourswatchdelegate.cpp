/*
 * Paints cells whose model data carries the swatch role as a black-framed colour box on the base
 * or highlight colour. All other cells go to a GridDelegate the delegate owns.
 */
#include "monitor/gui/colourswatchdelegate.h"

#include "monitor/messagestyle.h"
#include "views/gui/griddelegate.h"

#include <QPainter>

ColourSwatchDelegate::ColourSwatchDelegate(int swatchRole, int margin, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_role(swatchRole)
    , m_margin(margin)
    , m_plain(new GridDelegate(this))
{
}

void ColourSwatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant swatch = index.data(m_role);
    if (!swatch.isValid()) {
        m_plain->paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    // The extra pixel off the right and bottom balances the outline that drawRect strokes one
    // pixel past the rectangle, so the inset looks equal on all sides.
    const QRect box = option.rect.adjusted(m_margin, m_margin, -m_margin - 1, -m_margin - 1);
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(QColor::fromRgb(QRgb(swatch.value<Rgb>())));
    painter->drawRect(box);
    painter->restore();
}
