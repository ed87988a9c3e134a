#pragma once

#include <QStyledItemDelegate>

// Draws the colour of a swatch cell (model role given at construction)
// inset by a margin and framed in black; other cells as the grid draws them.
class ColourSwatchDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourSwatchDelegate)

public:
    // swatchRole: the role that carries an Rgb; margin: the inset in pixels.
    ColourSwatchDelegate(int swatchRole, int margin, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_role;
    int m_margin;
    QStyledItemDelegate *m_plain;
};
