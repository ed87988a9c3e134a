#pragma once

#include "views/columnwidths.h"

#include <QObject>

#include <optional>

class QTableView;

// Gives a grid's columns their widths and keeps them while the rows change: a
// column with a stored width shows it; any other is as wide as its header and
// the rows on screen, within ColumnWidths::kFitMaximum, and follows them when
// the rows change; a hidden grid fits once shown. A width the user drags
// becomes a stored one.
class ColumnFitter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnFitter)

public:
    // The fitter of view, made on first use; it lives as long as the view.
    static ColumnFitter *of(QTableView *view);

    // The widths to report to the settings: stored and dragged ones, none for
    // the columns that follow their content.
    ColumnWidths widths() const { return m_widths; }
    // Takes widths as the stored state and shows it at once.
    void setWidths(const ColumnWidths &widths);
    // column always shows width, whatever is stored or dragged; its stored
    // width is reported as it came.
    void setFixed(int column, int width);
    // Every column again: stored widths as they are, the others fitted now,
    // or when the grid is shown if it is hidden.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ColumnFitter(QTableView *view);
    void applyStored();
    void fitLater();
    int contentWidth(int column) const;
    void sectionResized(int column, int size);

    QTableView *m_view;
    ColumnWidths m_widths;
    std::optional<std::pair<int, int>> m_fixed; // column, width
    bool m_applying = false;
    bool m_fitPending = false;
    bool m_fitOnShow = false; // the fit waits until the grid is shown
};
