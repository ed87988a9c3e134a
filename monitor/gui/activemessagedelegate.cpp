/*
 * Paints active message cells itself: a background fill, then either a centred tick box or elided
 * single-line text. Colours and font come from the model's custom roles when it supplies a
 * background, and from the view's palette and font otherwise. sizeHint measures with the same
 * font, so widths agree with what paint draws.
 */
#include "monitor/gui/activemessagedelegate.h"

#include "monitor/activemessagemodel.h"

#include <QApplication>
#include <QPainter>

namespace {

// Text stands 3 pixels from the left edge of its cell and ends 2 before the right one.
constexpr int kTextLeft = 3;
constexpr int kTextRight = 2;

// The message's font is used only for rows that carry a background; the point size is kept at
// least 1, so a zero or missing size still gives a usable font.
QFont messageFont(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QFont font = option.font;
    if (index.data(ActiveMessageModel::BackgroundRole).isValid()) {
        font.setFamily(index.data(ActiveMessageModel::FontNameRole).toString());
        font.setPointSize(std::max(1, index.data(ActiveMessageModel::FontSizeRole).toInt()));
    }
    return font;
}

} // namespace

ActiveMessageDelegate::ActiveMessageDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ActiveMessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(ActiveMessageModel::BackgroundRole);
    const QPalette &pal = option.palette;
    painter->save();
    QColor fill = pal.color(QPalette::Button);
    QColor ink = pal.color(QPalette::WindowText);
    const QFont font = messageFont(option, index);
    if (background.isValid()) {
        fill = QColor::fromRgb(QRgb(background.value<Rgb>()));
        ink = QColor::fromRgb(QRgb(index.data(ActiveMessageModel::TextColourRole).value<Rgb>()));
    }
    painter->fillRect(option.rect, fill);
    if (index.column() == ActiveMessageModel::TickColumn) {
        QStyleOptionButton box;
        // A 14 by 14 indicator centred in the cell, drawn on when the check state role is Checked.
        box.rect = QRect(0, 0, 14, 14);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled
            | (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                      : QStyle::State_Off);
        box.palette = pal;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    } else {
        // One pixel is also taken off the top; the width passed to elidedText is kept non-negative
        // for cells narrower than the 5 pixels of inset.
        const QRect textRect = option.rect.adjusted(kTextLeft, 1, -kTextRight, 0);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                          metrics.elidedText(index.data().toString(), Qt::ElideRight, std::max(textRect.width(), 0)));
    }
    painter->restore();
}

QSize ActiveMessageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == ActiveMessageModel::TickColumn)
        return size;
    const int text = QFontMetrics(messageFont(option, index)).horizontalAdvance(index.data().toString());
    // Example: text 80 pixels wide needs 85, so a default hint 60 wide grows to 85.
    size.setWidth(std::max(size.width(), text + kTextLeft + kTextRight));
    return size;
}
