#pragma once

#include <QStyledItemDelegate>

// Draws the data cells of the grids: theme colours, one line of text 3 pixels
// in, cut with an ellipsis, and the red of incomplete rows and a cell's own
// text colour (Qt::ForegroundRole) kept inside the selection as well.
class GridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridDelegate)

public:
    explicit GridDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
