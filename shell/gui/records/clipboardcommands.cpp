/*
 * Routes the Edit menu's Cut, Copy and Paste either to the focused text widget or to the record
 * commands, and keeps Cut and Paste enabled to match. The text widget is recognised by its slot
 * names and its slots are called by name. Every signal that can change what the actions may do
 * only schedules a refresh, and a zero-delay timer folds a burst of such signals into one
 * refreshActions call.
 */
#include "shell/gui/records/clipboardcommands.h"

#include "shell/gui/records/recordcommands.h"
#include "shell/gui/records/recordviews.h"
#include "views/gui/recordgrid.h"
#include "views/gui/tablecopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// Parented to the tab widget, so it is deleted along with it; Copy is never disabled here, so only
// Cut and Paste are kept.
ClipboardCommands::ClipboardCommands(RecordViews &views, QTabWidget &pages, RecordCommands &records, QAction *cut, QAction *copy,
                                     QAction *paste)
    : QObject(&pages)
    , m_views(views)
    , m_pages(pages)
    , m_records(records)
    , m_cut(cut)
    , m_paste(paste)
{
    connect(cut, &QAction::triggered, this, &ClipboardCommands::cut);
    connect(copy, &QAction::triggered, this, &ClipboardCommands::copy);
    connect(paste, &QAction::triggered, this, &ClipboardCommands::paste);

    connect(qApp, &QApplication::focusChanged, this, &ClipboardCommands::scheduleRefresh);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardCommands::scheduleRefresh);
    connect(&m_pages, &QTabWidget::currentChanged, this, &ClipboardCommands::scheduleRefresh);
    // Every change of the list, the type or the document state rebuilds the views.
    for (RecordGrid *grid : {m_views.memoryGrid, m_views.fileGrid}) {
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &ClipboardCommands::scheduleRefresh);
        connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ClipboardCommands::scheduleRefresh);
    }
    refreshActions();
}

QWidget *ClipboardCommands::textField(const char *method)
{
    QWidget *focus = QApplication::focusWidget();
    // Looks for a slot named after the command with no arguments: "cut" looks for "cut()" in the
    // focused widget's meta object.
    return focus && focus->metaObject()->indexOfSlot(QByteArray(method) + "()") >= 0 ? focus : nullptr;
}

bool ClipboardCommands::editable(const QWidget *field)
{
    // A widget with no readOnly property reads as false here and so counts as editable.
    return !field->property("readOnly").toBool();
}

void ClipboardCommands::cut()
{
    // A field with the focus keeps the command, even a read-only one that cannot take it.
    if (QWidget *field = textField("cut")) {
        if (editable(field))
            QMetaObject::invokeMethod(field, "cut");
        return;
    }
    m_records.cutRecords();
}

void ClipboardCommands::copy()
{
    // In a table Copy takes the selected rows, with the header.
    if (auto *table = qobject_cast<QTableView *>(QApplication::focusWidget()))
        TableCopy::copySelectedRows(*table);
    else if (QWidget *field = textField("copy"))
        QMetaObject::invokeMethod(field, "copy");
}

void ClipboardCommands::paste()
{
    if (QWidget *field = textField("paste")) {
        if (editable(field))
            QMetaObject::invokeMethod(field, "paste");
        return;
    }
    m_records.pasteRecords();
}

void ClipboardCommands::refreshActions()
{
    const QWidget *cutField = textField("cut");
    m_cut->setEnabled(cutField ? editable(cutField) : m_records.canCut());
    const QWidget *pasteField = textField("paste");
    // For a text field, Paste also needs text on the clipboard; otherwise the record commands
    // decide.
    m_paste->setEnabled(pasteField ? editable(pasteField) && !QApplication::clipboard()->text().isEmpty()
                                   : m_records.canPaste());
}

void ClipboardCommands::scheduleRefresh()
{
    // A refresh that is already queued covers this change too.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before refreshing, so changes made during refreshActions queue a new
        // pass.
        m_refreshPending = false;
        refreshActions();
    });
}
