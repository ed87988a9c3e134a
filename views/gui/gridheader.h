#pragma once

#include <QHeaderView>

// The header row of the grids: button-face background with a raised edge,
// text 3 pixels in and cut with an ellipsis, and the sort mark in the sorted
// column's section.
class GridHeader final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridHeader)

public:
    explicit GridHeader(QWidget *parent = nullptr);

    // The logical section that carries the sort mark; -1 for none.
    void setSortMark(int section, bool ascending);
    int sortMarkSection() const { return m_sortSection; }
    bool sortMarkAscending() const { return m_ascending; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    int m_sortSection = -1;
    bool m_ascending = true;
};
