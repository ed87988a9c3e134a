#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the active message grid in their message's colours and
// font, with a tick box in the first column.
class ActiveMessageDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActiveMessageDelegate)

public:
    explicit ActiveMessageDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Wide enough for the text in its message's font, so that a fitted column shows it whole.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Tick presses are handled by the panel, not by editing.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }
};
