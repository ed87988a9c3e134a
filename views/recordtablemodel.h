#pragma once

#include "model/userrecord.h"
#include "views/recordcells.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <memory>

// One of the two record views as a table: the memory view (non-empty records in
// memory order, fixed columns) or the file view (sorted rows, columns chosen by
// the layout). Cell texts are produced on demand, so a refresh of thousands of
// records costs the sort and not the formatting of rows nobody looks at.
class RecordTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordTableModel)

public:
    enum class Kind { Memory, File };
    // True for the rows of incomplete records, which the grids draw in red.
    static constexpr int IncompleteRole = Qt::UserRole + 1;

    RecordTableModel(Kind kind, const RecordList &records, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }

    // Memory view: every non-empty record in position order.
    void fillMemory(std::shared_ptr<const RecordCells> cells, const QStringList &headers);
    // File view: the shown column kinds in display order, rows sorted by the kind
    // of the sort column; equal keys keep memory order.
    void fillFile(std::shared_ptr<const RecordCells> cells, const QList<int> &columnKinds,
                  const QStringList &headers, int sortColumn, bool ascending);
    // Hidden view: no columns, no rows.
    void clear();

    // True when no record is shown; the view then holds one blank row.
    bool isEmpty() const { return m_positions.isEmpty(); }
    int recordRowCount() const { return int(m_positions.size()); }
    // Memory position of a row; 0 for the blank row.
    int positionAt(int row) const;
    // Row that shows a memory position, or -1.
    int rowOf(int position) const;
    QString cellText(int row, int column) const;
    // The record a row shows; nullptr for the blank row.
    const UserRecord *recordAt(int row) const;
    // What makes the cell texts; null while the view is hidden.
    const RecordCells *cells() const { return m_cells.get(); }
    bool rowIncomplete(int row) const;
    // The column kind of a file view column; -1 in the memory view or out of range.
    int kindAt(int column) const;
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Kind m_kind;
    const RecordList &m_records;
    std::shared_ptr<const RecordCells> m_cells;
    QStringList m_headers;
    QList<int> m_columnKinds;
    QList<int> m_positions;
    QList<int> m_rowOfPosition; // indexed by position, -1 when not shown
    // Worked out once per row: -1 unknown, 0 complete, 1 incomplete.
    mutable QList<qint8> m_incomplete;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
