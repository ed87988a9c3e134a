#pragma once

#include <QGroupBox>

class EventTableModel;
class QPushButton;
class QTableView;

// One event list of the monitoring page: its grid with "Add", "Edit" and
// "Remove" beside it. Its caption strip is a handle: dragging it up or down
// asks the page to move the border above the group.
class EventGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventGroup)

public:
    // Pixels below the group's top where the caption strip begins and ends.
    static constexpr int kHandleTop = 4;
    static constexpr int kHandleBottom = 11;

    EventGroup(EventTableModel *model, const QString &name, QWidget *parent = nullptr);

    void applyTexts(const QStringList &texts, int titleEntry);
    QTableView *grid() const { return m_grid; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *removeButton() const { return m_remove; }
    // The event row that Edit and Remove act on, or -1.
    int currentRow() const;

Q_SIGNALS:
    // A drag on the caption strip began, moved or ended at this global y.
    void handlePressed(int globalY);
    void handleMoved(int globalY);
    void handleReleased(int globalY);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onHandle(int y) const { return y >= kHandleTop && y <= kHandleBottom; }

    QTableView *m_grid;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_remove;
    bool m_dragging = false;
};
