#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QAbstractItemView;
class RecordViews;
class FindDialog;
class RecordHost;
struct MainContext;

// Find and Find next on the grid of the active tab, and the search that the
// battery view runs to jump to a transmitter's record.
class FindCommands final
{
public:
    FindCommands(MainContext &context, RecordViews &views, FindDialog &findForm, RecordHost &host);
    Q_DISABLE_COPY_MOVE(FindCommands)

    // The history and battery views register their grids when they exist.
    void setGrid(int tab, QAbstractItemView *view);

    void find();
    void findNext();
    // Searches the active tab's grid with the current search state; true on a hit.
    bool search();
    // Shows the file view (or the memory view while logged in without a file)
    // and finds, from its first row, the record whose serial number carries
    // recordKey as its characters 3-7; false when no record view is available
    // or no such record was found.
    bool findRecord(const QString &recordKey);
    // A new sort order starts the file view's search at its first row again.
    void resetFileViewPosition();

private:
    // search() that passes over hits whose cell accept refuses.
    bool searchWhere(const std::function<bool(const QString &cell)> &accept);
    // Searched column of each entry of the column list, -1 for all columns.
    QList<int> columnMap(int tab) const;
    QStringList columnList(int tab) const;
    QAbstractItemView *gridOf(int tab) const;

    MainContext &m_context;
    RecordViews &m_views;
    FindDialog &m_findForm;
    RecordHost &m_host;
    std::array<QAbstractItemView *, 4> m_grids{};
};
