#pragma once

#include "settings/userlabels.h"

#include <QWidget>

#include <array>

class EventListGrid;
class EventListModel;
class History;

// The "History view" page: the history as a table, sorted by a header click
// (a second click reverses), newest first whenever the page is opened, and
// kept in its sort order while it is shown.
class HistoryPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryPage)

public:
    static constexpr int kTimeColumn = 2;

    HistoryPage(History &history, const QStringList &texts, QWidget *parent = nullptr);

    EventListGrid *grid() const { return m_grid; }
    EventListModel *model() const { return m_model; }

    // The user fields shown (user ID, user 1..4) and their captions.
    void setUserColumns(const std::array<bool, 5> &visible, const UserLabels &labels);
    // Opening the page: newest first, from the stored file (from the list while
    // the file does not hold its last changes yet).
    void pageShown();
    void sortBy(int column, bool ascending);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

Q_SIGNALS:
    // A double-click on an entry (the monitoring add dialog takes it as its OK).
    void entryActivated(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listChanged();
    void headerClicked(int column);
    void sortNow();
    void restoreCurrent();

    History &m_history;
    EventListModel *m_model;
    EventListGrid *m_grid;
    int m_sortColumn = kTimeColumn;
    bool m_sortAscending = false;
    bool m_sorting = false;
    bool m_restoring = false;
};
