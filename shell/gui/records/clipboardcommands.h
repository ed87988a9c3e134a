#pragma once

#include <QObject>

class QTabWidget;
class RecordViews;
class QAction;
class QWidget;
class RecordCommands;

// Cut, Copy and Paste of the Edit menu. A text field with the focus takes them
// as text (Cut and Paste only when it can be edited); otherwise Copy takes the
// selected rows of a table, and Cut and Paste act on the records of the memory
// or file view shown. Cut and Paste are enabled only where they can do something.
class ClipboardCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipboardCommands)

public:
    ClipboardCommands(RecordViews &views, QTabWidget &pages, RecordCommands &records, QAction *cut, QAction *copy, QAction *paste);

    void cut();
    void copy();
    void paste();
    // Enables Cut and Paste for the focus, the tab, the selection and the clipboard as they are now.
    void refreshActions();

private:
    // The focused widget when it has the text command method, else nullptr.
    static QWidget *textField(const char *method);
    static bool editable(const QWidget *field);
    // Several changes come together (a refresh resets the views, then shows
    // them); the actions follow once they are done.
    void scheduleRefresh();

    RecordViews &m_views;
    QTabWidget &m_pages;
    RecordCommands &m_records;
    QAction *m_cut;
    QAction *m_paste;
    bool m_refreshPending = false;
};
