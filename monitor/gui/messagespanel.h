#pragma once

#include "views/columnwidths.h"

#include <QWidget>

class ActiveMessageModel;
class ColumnFitter;
class QCheckBox;
class QPushButton;
class QTableView;

// The panel of monitoring mode: the grid of active messages with their tick
// boxes, "Select All", "Deactive" and "Exit".
class MessagesPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessagesPanel)

public:
    MessagesPanel(ActiveMessageModel *model, QWidget *parent = nullptr);

    void applyTexts(const QStringList &texts);
    // Rows follow the model; each row is as high as its message's font needs.
    void refreshRows();
    QTableView *grid() const { return m_grid; }
    // Column widths as the settings keep them; the tick column stays 32 pixels
    // wide, the others without a stored width fit their content.
    ColumnWidths columnWidths() const;
    void setColumnWidths(const ColumnWidths &widths);
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *deactivateButton() const { return m_deactivate; }
    QPushButton *exitButton() const { return m_exit; }

Q_SIGNALS:
    // A press on the tick box column of a row.
    void tickPressed(int row);

private:
    ActiveMessageModel *m_model;
    QTableView *m_grid;
    ColumnFitter *m_fitter;
    QCheckBox *m_selectAll;
    QPushButton *m_deactivate;
    QPushButton *m_exit;
};
