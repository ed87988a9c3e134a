#include "monitor/gui/activemessagedelegate.h"

#include "monitor/activemessagemodel.h"

#include <QApplication>
#include <QPainter>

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
    QFont font = option.font;
    if (background.isValid()) {
        fill = QColor::fromRgb(QRgb(background.value<Rgb>()));
        ink = QColor::fromRgb(QRgb(index.data(ActiveMessageModel::TextColourRole).value<Rgb>()));
        font.setFamily(index.data(ActiveMessageModel::FontNameRole).toString());
        font.setPointSize(std::max(1, index.data(ActiveMessageModel::FontSizeRole).toInt()));
    }
    painter->fillRect(option.rect, fill);
    if (index.column() == ActiveMessageModel::TickColumn) {
        QStyleOptionButton box;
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
        const QRect textRect = option.rect.adjusted(3, 1, -2, 0);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                          metrics.elidedText(index.data().toString(), Qt::ElideRight, std::max(textRect.width(), 0)));
    }
    painter->restore();
}
