#pragma once

class QWidget;

// What the record, find, clipboard and undo commands ask of the main window:
// the page shown, another page to show, whether a receiver step runs, the
// refreshes that a changed record list needs, and a parent for their boxes.
// The main window implements it.
class RecordHost
{
public:
    virtual ~RecordHost() = default;

    virtual int activeTab() const = 0;
    virtual void showTab(int tab) = 0;
    // A receiver command runs; the record list must not change meanwhile.
    virtual bool sessionBusy() const = 0;
    virtual void refreshViews() = 0;
    // Battery list, history and monitoring comments follow the record list.
    virtual void refreshRecordLists() = 0;
    virtual void requestStatusRefresh() = 0;
    virtual QWidget *dialogParent() = 0;
};
