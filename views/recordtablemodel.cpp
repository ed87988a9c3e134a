/*
 * Presents a record list as a Qt table in one of two kinds. fillMemory shows every non-empty
 * record after position 0 in position order, while fillFile orders positions through FileViewSort
 * by the sort column's kind. Each fill resets the model, rebuilds the row-to-position map and its
 * reverse, and empties the per-row incompleteness cache. Cell texts and incompleteness come from
 * the RecordCells object only when a row is asked for.
 */
#include "views/recordtablemodel.h"

#include "views/fileviewsort.h"


// Only a reference to the list is kept, so the list must outlive the model; each fill reads it
// again.
RecordTableModel::RecordTableModel(Kind kind, const RecordList &records, QObject *parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_records(records)
{
}

void RecordTableModel::fillMemory(std::shared_ptr<const RecordCells> cells, const QStringList &headers)
{
    beginResetModel();
    m_cells = std::move(cells);
    m_headers = headers;
    m_columnKinds.clear();
    m_positions.clear();
    // Starts at 1: position 0 is never shown, which lets positionAt use 0 for the blank row and
    // recordAt reject it.
    for (int p = 1; p < m_records.size(); ++p) {
        if (!m_records.at(p).empty)
            m_positions.append(p);
    }
    m_sortColumn = -1;
    // Every position maps to -1 first, so positions skipped as empty report no row from rowOf.
    m_rowOfPosition.fill(-1, m_records.size());
    for (int row = 0; row < m_positions.size(); ++row)
        m_rowOfPosition[m_positions.at(row)] = row;
    // One cache slot per shown row, all unknown, so rowIncomplete works each row out again after a
    // refill.
    m_incomplete.fill(-1, m_positions.size());
    endResetModel();
}

void RecordTableModel::fillFile(std::shared_ptr<const RecordCells> cells, const QList<int> &columnKinds,
                                const QStringList &headers, int sortColumn, bool ascending)
{
    beginResetModel();
    m_cells = std::move(cells);
    m_headers = headers;
    m_columnKinds = columnKinds;
    m_sortColumn = sortColumn;
    m_sortAscending = ascending;
    // A sort column outside the shown ones (e.g. after a layout change) sorts by position.
    const int sortKind = sortColumn >= 0 && sortColumn < columnKinds.size() ? columnKinds.at(sortColumn) : 0;
    // Without cells there is nothing to sort, so the view is left with no record rows and shows
    // only the blank row.
    m_positions = m_cells ? FileViewSort::rowOrder(m_records, *m_cells, sortKind, ascending) : QList<int>{};
    m_rowOfPosition.fill(-1, m_records.size());
    for (int row = 0; row < m_positions.size(); ++row) {
        const int p = m_positions.at(row);
        // Guards the reverse map against positions outside the record list.
        if (p >= 0 && p < m_rowOfPosition.size())
            m_rowOfPosition[p] = row;
    }
    m_incomplete.fill(-1, m_positions.size());
    endResetModel();
}

void RecordTableModel::clear()
{
    beginResetModel();
    m_cells.reset();
    m_headers.clear();
    m_columnKinds.clear();
    m_positions.clear();
    m_rowOfPosition.clear();
    m_incomplete.clear();
    m_sortColumn = -1;
    endResetModel();
}

int RecordTableModel::positionAt(int row) const
{
    return row >= 0 && row < m_positions.size() ? m_positions.at(row) : 0;
}

int RecordTableModel::rowOf(int position) const
{
    return position >= 0 && position < m_rowOfPosition.size() ? m_rowOfPosition.at(position) : -1;
}

const UserRecord *RecordTableModel::recordAt(int row) const
{
    const int p = positionAt(row);
    return p > 0 && p < m_records.size() ? &m_records.at(p) : nullptr;
}

int RecordTableModel::kindAt(int column) const
{
    return column >= 0 && column < m_columnKinds.size() ? m_columnKinds.at(column) : -1;
}

QString RecordTableModel::cellText(int row, int column) const
{
    const UserRecord *record = recordAt(row);
    // The blank row has no record and yields empty text.
    if (!record || !m_cells || column < 0 || column >= columnCount())
        return {};
    // Memory columns are passed as their index; file columns are passed as their kind, so a column
    // 2 holding kind 5 asks fileCell for kind 5.
    if (m_kind == Kind::Memory)
        return m_cells->memoryCell(*record, column);
    return m_cells->fileCell(*record, m_columnKinds.at(column));
}

bool RecordTableModel::rowIncomplete(int row) const
{
    const UserRecord *record = recordAt(row);
    if (!record || !m_cells)
        return false;
    // Indexing is in range: a non-null record means row lies within m_positions, and m_incomplete
    // has the same length.
    qint8 &known = m_incomplete[row];
    if (known < 0) {
        const bool bad = m_kind == Kind::Memory ? m_cells->memoryRowIncomplete(*record)
                                                : m_cells->fileRowIncomplete(*record, m_columnKinds);
        known = bad ? 1 : 0;
    }
    return known == 1;
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // No headers means the view is hidden or not yet filled, so there are no rows at all.
    if (parent.isValid() || m_headers.isEmpty())
        return 0;
    // An empty list still shows one blank row under the header.
    return m_positions.isEmpty() ? 1 : int(m_positions.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case IncompleteRole:
        return rowIncomplete(index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
