#pragma once

#include "settings/userlabels.h"

#include <QWidget>

#include <array>

class BatteryList;
class EventListGrid;
class EventListModel;
class QCheckBox;
class QPushButton;

// The "Battery view" page: the battery list as a table sorted by the stored
// column, three exclusive clear choices with their Clear button, and a
// double-click that asks for the transmitter's record.
class BatteryPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatteryPage)

public:
    BatteryPage(BatteryList &battery, const QStringList &texts, QWidget *parent = nullptr);

    EventListGrid *grid() const { return m_grid; }
    EventListModel *model() const { return m_model; }
    QCheckBox *clearBox(int which) const { return m_boxes.at(std::size_t(which)); }
    QPushButton *clearButton() const { return m_clear; }

    void setUserColumns(const std::array<bool, 5> &visible, const UserLabels &labels);
    // Texts of the language table, again after a language change.
    void applyTexts();
    // The Clear button: selected rows, changed entries or all, as ticked.
    void clear();

Q_SIGNALS:
    // A header click changed the stored sort column or direction.
    void sortChanged(int column, bool ascending);
    // A double-click on an entry: find the record whose Code is recordKey.
    void findRequested(const QString &recordKey);

private:
    void headerClicked(int column);
    void removeSelected();
    void restoreCurrent();

    BatteryList &m_battery;
    const QStringList &m_texts;
    EventListModel *m_model;
    EventListGrid *m_grid;
    std::array<QCheckBox *, 3> m_boxes{};
    QPushButton *m_clear;
    bool m_restoring = false;
};
