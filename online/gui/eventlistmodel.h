#pragma once

#include "online/listfield.h"
#include "settings/userlabels.h"

#include <QAbstractTableModel>
#include <QStringList>

class BatteryList;
class History;

// The table of the history page or the battery page: one row per entry,
// one column per shown field, the battery texts in red (low) or green
// (replaced, battery page only).
class EventListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventListModel)

public:
    EventListModel(History &history, const QStringList &texts, QObject *parent = nullptr);
    EventListModel(BatteryList &battery, const QStringList &texts, QObject *parent = nullptr);

    // The fields of the columns and the captions of the user fields.
    void setColumns(const QList<ListField> &columns, const UserLabels &labels);
    const QList<ListField> &columns() const { return m_columns; }
    bool isBattery() const { return m_battery != nullptr; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The list changed as a whole.
    void reset();

private:
    QString text(int row, ListField field) const;
    QString caption(ListField field) const;

    History *m_history = nullptr;
    BatteryList *m_battery = nullptr;
    const QStringList &m_texts;
    QList<ListField> m_columns;
    UserLabels m_labels;
};
