#pragma once

#include "monitor/monitorevent.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <array>

class Monitor;

// One event grid of the monitoring page (activating or deactivating events of
// the current message): serial, button, then the user fields that are shown.
class EventTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventTableModel)

public:
    EventTableModel(const Monitor &monitor, EventList list, const QStringList &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Which of user ID, user 1 .. user 4 get a column, and their titles.
    void setUserFields(const std::array<bool, 5> &visible, const std::array<QString, 5> &labels);
    // The message whose events are shown; -1 shows none.
    void showMessage(int message);
    int message() const { return m_message; }
    EventList list() const { return m_list; }

    QString cellText(int row, int column) const;

private:
    const QList<MonitorEvent> *events() const;

    const Monitor &m_monitor;
    const EventList m_list;
    const QStringList &m_texts;
    int m_message = -1;
    QList<int> m_userColumns; // column 2.. -> user field 0..4
    std::array<QString, 5> m_labels;
};
