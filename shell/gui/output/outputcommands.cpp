/*
 * Print and Export for the page shown in the main window, both reading the active tab's table
 * through ViewTables::forTab. Print shows a print dialog and hands the table to GridPrinter.
 * Export asks for a file, writes the table as a SYLK sheet through SylkWriter and GridExport, and
 * reports the record count in the status note. Failures end in a message box naming the printer,
 * file or writer error.
 */
#include "shell/gui/output/outputcommands.h"

#include "model/gui/messages.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/output/gridprinter.h"
#include "shell/gui/output/viewtables.h"
#include "shell/statusrefresh.h"
#include "shell/worknotes.h"
#include "sylk/sylkerror.h"
#include "sylk/sylkwriter.h"
#include "views/gridexport.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Columns of the history and the battery list that go as a date-time and as a number.
constexpr int kDateColumn = 2;
// The date column is 2 in both lists; the number column is 4 in the history and 3 in the battery
// list.
constexpr int kHistoryNumberColumn = 4;
constexpr int kBatteryNumberColumn = 3;

} // namespace

OutputCommands::OutputCommands(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("OutputCommands"));
    MainActions &actions = window.actions();
    for (QAction *action : {actions.printAction, actions.exportAction}) {
        actions.setAvailable(action, true);
        action->setEnabled(true);
    }
    connect(actions.printAction, &QAction::triggered, this, [this] { print(); });
    connect(actions.exportAction, &QAction::triggered, this, [this] { exportActive(); });
}

OutputCommands::~OutputCommands() = default;

// The same printer object goes to every print dialog, so the choices made in one print carry over
// to the next.
QPrinter &OutputCommands::printer()
{
    // Made on first use: setting up a printer reads the system's print set-up.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void OutputCommands::print()
{
    const int tab = m_window.activeTab();
    // Only tabs from MemoryPage to BatteryPage print, which relies on the order of the page
    // constants. Other tabs return before any dialog.
    if (tab < StatusRefresh::MemoryPage || tab > StatusRefresh::BatteryPage)
        return;
    QPrintDialog dialog(&printer(), &m_window);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printActive(printer());
}

bool OutputCommands::printActive(QPrinter &printer)
{
    const std::optional<ViewTables::Table> table = ViewTables::forTab(m_window, m_window.activeTab());
    // A tab without a table prints nothing and counts as success.
    if (!table)
        return true;
    if (GridPrinter::print(printer, *table))
        return true;
    // The message names the output file when printing to a file, otherwise the printer.
    const QString target = printer.outputFileName().isEmpty() ? printer.printerName()
                                                              : QDir::toNativeSeparators(printer.outputFileName());
    Messages::error(&m_window, m_window.context().text(80) + QStringLiteral(" - ") + target);
    return false;
}

void OutputCommands::exportActive()
{
    // The filter offers .xls, and setDefaultSuffix appends it to a name typed without a suffix.
    QFileDialog dialog(&m_window, QString(), QString(), QStringLiteral("Excel files (*.xls);;All files (*)"));
    dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportTo(dialog.selectedFiles().constFirst());
}

bool OutputCommands::exportTo(const QString &path)
{
    // The earlier note is dismissed first, so a failed export leaves no old success on display.
    m_window.statusNote()->dismiss();
    const std::optional<ViewTables::Table> table = ViewTables::forTab(m_window, m_window.activeTab());
    int records = 0;
    // Creating the writer is inside the try, so a failure to open the file is reported the same
    // way as a write error.
    try {
        SylkWriter writer(path);
        if (table) {
            if (table->view == PrintLayout::View::Memory || table->view == PrintLayout::View::File) {
                // The cast assumes that the Memory and File views always hold a RecordTableModel.
                const auto &view = *static_cast<const RecordTableModel *>(table->model);
                GridExport::writeRecordView(writer, view);
                // The blank row of an empty view is no record.
                records = view.recordRowCount();
            } else {
                GridExport::writeModel(writer, *table->model, kDateColumn,
                                       table->view == PrintLayout::View::History ? kHistoryNumberColumn
                                                                                 : kBatteryNumberColumn);
                records = table->model->rowCount();
            }
        }
        // A tab without a table gives a valid, empty sheet.
        writer.finish();
    } catch (const SylkError &error) {
        Messages::error(&m_window, error.message());
        return false;
    }
    // The note gives the record count and path, with a count of 0 when the tab had no table.
    m_window.statusNote()->say(WorkNotes::exported(records, path));
    return true;
}
