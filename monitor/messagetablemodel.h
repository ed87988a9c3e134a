#pragma once

#include "monitor/messagestyle.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class Monitor;

// The messages grid of the monitoring page: one row per message in the
// chosen sort order (the message list itself keeps its order), with the
// colour of column 2 for a swatch.
class MessageTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageTableModel)

public:
    enum Column { NumberColumn, TextColumn, ColourColumn, SizeColumn, BlinkColumn, SoundColumn, WindowColumn,
                  ColumnCount };
    // Column 2 gives the swatch colour (Rgb) under this role.
    static constexpr int SwatchRole = Qt::UserRole + 1;

    // texts: the language table, read whenever a cell is asked for.
    MessageTableModel(const Monitor &monitor, const QStringList &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setSort(int column, bool ascending);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    // A header click: the same column reverses, another sorts ascending.
    void sortBy(int column);

    // Reads the message list again and sorts it.
    void refresh();
    // The message index of a row, or -1.
    int messageAt(int row) const;
    int rowOf(int messageIndex) const;

    QString cellText(int messageIndex, int column) const;

private:
    const Monitor &m_monitor;
    const QStringList &m_texts;
    QList<int> m_order; // row -> message index
    int m_sortColumn = 0;
    bool m_ascending = true;
};
