// Print and Export of the main window: each view printed to a PDF file and
// exported to a spreadsheet file that a spreadsheet program reads back.
#include "guihelpers.h"

#include "shell/gui/mainactions.h"
#include "shell/gui/mainwindow.h"
#include "shell/gui/outputcommands.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/shellcommands.h"
#include "shell/statusrefresh.h"
#include "support/tinydisk.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace {

const QDateTime kStored(QDate(2024, 1, 1), QTime(12, 0));

// The history and battery pages get a grid of their own until their views come.
QStandardItemModel *addGrid(QWidget *page, const char *name, const QStringList &titles, int rows)
{
    auto *model = new QStandardItemModel(rows, int(titles.size()), page);
    model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < titles.size(); ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("R%1C%2").arg(r).arg(c)));
        // The time shown differs from the stored one: the export must take the stored one.
        model->item(r, 2)->setText(QStringLiteral("shown time %1").arg(r));
        model->item(r, 2)->setData(kStored.addSecs(3600 * r), Qt::UserRole);
    }
    auto *grid = new QTableView(page);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    return model;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The sheet as comma-separated lines, as gnumeric reads the file.
QStringList sheetLines(const QString &xls, const QString &csv)
{
    QProcess process;
    process.start(QStringLiteral("ssconvert"), {QStringLiteral("-I"), QStringLiteral("Gnumeric_sylk:sylk"), xls, csv});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestPrintExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;
    QStandardItemModel *m_history = nullptr;
    QStandardItemModel *m_battery = nullptr;

    OutputCommands &output() { return m_window->shellCommands().output(); }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        m_window = std::make_unique<MainWindow>(AppPaths(m_folder->dir()),
                                                QStringList{m_folder->path(QStringLiteral("Sample.tvd"))});
        m_window->show();
        // The memory view shows the records as a download would.
        m_window->context().state.document.loggedIn = true;
        m_window->refreshViews();
        QTabWidget *tabs = m_window->pageControl();
        m_history = addGrid(tabs->widget(StatusRefresh::HistoryPage), "HistoryGrid",
                            {QStringLiteral("No"), QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Button"),
                             QStringLiteral("Memory"), QStringLiteral("Flat")},
                            3);
        m_battery = addGrid(tabs->widget(StatusRefresh::BatteryPage), "BatteryGrid",
                            {QStringLiteral("No"), QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Battery"),
                             QStringLiteral("Flat")},
                            2);
    }
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
    }

    void printEachViewToPdf_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("memory view") << int(StatusRefresh::MemoryPage);
        QTest::newRow("file view") << int(StatusRefresh::UserPage);
        QTest::newRow("history") << int(StatusRefresh::HistoryPage);
        QTest::newRow("battery") << int(StatusRefresh::BatteryPage);
    }
    void printEachViewToPdf()
    {
        QFETCH(int, tab);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        m_window->showTab(tab);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_folder->path(QStringLiteral("view.pdf"));
        printer.setOutputFileName(pdf);
        QVERIFY(output().printActive(printer));
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        const QAbstractItemModel *model = tab == StatusRefresh::MemoryPage ? m_window->views().memoryModel()
                                        : tab == StatusRefresh::UserPage  ? m_window->views().fileModel()
                                        : tab == StatusRefresh::HistoryPage ? static_cast<QAbstractItemModel *>(m_history)
                                                                            : m_battery;
        QVERIFY(model->rowCount() > 0);
        // Every title and the cells of the first and the last row are on the paper.
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(text.contains(title), qPrintable(title));
        }
        for (const int row : {0, model->rowCount() - 1}) {
            const QString cell = model->data(model->index(row, 1)).toString();
            QVERIFY2(cell.isEmpty() || text.contains(cell), qPrintable(cell));
        }
    }

    void longListGoesOverPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        m_history->setRowCount(0);
        for (int r = 0; r < 200; ++r)
            m_history->appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(QStringLiteral("SERIAL%1").arg(r))});
        m_window->showTab(StatusRefresh::HistoryPage);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder->path(QStringLiteral("long.pdf")));
        QVERIFY(output().printActive(printer));
        const QStringList pages = pdfText(printer.outputFileName()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 3);
        for (const QString &page : pages)
            QVERIFY(page.trimmed().startsWith(QStringLiteral("No")));
        QVERIFY(pages.last().contains(QStringLiteral("SERIAL199")));
    }

    void printDialogPrintsToPdf()
    {
        m_window->showTab(StatusRefresh::BatteryPage);
        const QString pdf = m_folder->path(QStringLiteral("dialog.pdf"));
        output().printer().setOutputFormat(QPrinter::PdfFormat);
        output().printer().setOutputFileName(pdf);
        ModalScript script;
        script.then([](QWidget *dialog) {
            QVERIFY(qobject_cast<QPrintDialog *>(dialog));
            static_cast<QDialog *>(dialog)->accept();
        });
        m_window->actions().printAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void printFromMonitoringDoesNothing()
    {
        m_window->showTab(StatusRefresh::MonitorPage);
        bool dialogShown = false;
        QTimer::singleShot(0, this, [&dialogShown] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->reject();
            }
        });
        m_window->actions().printAction->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown);
    }

    void failingPrinterIsReported()
    {
        m_window->showTab(StatusRefresh::MemoryPage);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder->path(QStringLiteral("no/such/folder/x.pdf")));
        ModalScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!output().printActive(printer));
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("File can not be opened - ")));
    }

    void exportEachViewReadBack_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("memory view") << int(StatusRefresh::MemoryPage);
        QTest::newRow("file view") << int(StatusRefresh::UserPage);
        QTest::newRow("history") << int(StatusRefresh::HistoryPage);
        QTest::newRow("battery") << int(StatusRefresh::BatteryPage);
    }
    void exportEachViewReadBack()
    {
        QFETCH(int, tab);
        if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
            QSKIP("ssconvert (gnumeric) is not installed");
        m_window->showTab(tab);
        const QString xls = m_folder->path(QStringLiteral("view.xls"));
        QVERIFY(output().exportTo(xls));
        const QStringList lines = sheetLines(xls, m_folder->path(QStringLiteral("view.csv")));
        QVERIFY(!lines.isEmpty());
        const QAbstractItemModel *model = tab == StatusRefresh::MemoryPage ? m_window->views().memoryModel()
                                        : tab == StatusRefresh::UserPage  ? m_window->views().fileModel()
                                        : tab == StatusRefresh::HistoryPage ? static_cast<QAbstractItemModel *>(m_history)
                                                                            : m_battery;
        QCOMPARE(lines.size(), model->rowCount() + 1);
        QVERIFY(lines.at(0).contains(model->headerData(1, Qt::Horizontal).toString()));
        if (tab == StatusRefresh::MemoryPage) {
            // Positions arrive as plain numbers, not quoted texts.
            QCOMPARE(lines.at(1).section(QLatin1Char(','), 0, 0), QString::number(m_window->views().memoryModel()->positionAt(0)));
        }
        if (tab >= StatusRefresh::HistoryPage) {
            // The stored time, whatever the grid shows, as a date a spreadsheet reads.
            QCOMPARE(lines.at(2).section(QLatin1Char(','), 2, 2).remove(QLatin1Char('"')),
                     QStringLiteral("2024/01/01 13:00:00"));
            QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("shown time")));
        }
    }

    void exportDialogAddsTheExtension()
    {
        m_window->showTab(StatusRefresh::MonitorPage);
        ModalScript script;
        script.chooseFile(m_folder->path(QStringLiteral("monitoring")));
        m_window->actions().exportAction->trigger();
        VERIFY_SCRIPT(script);
        // Nothing to export on this tab: a valid, empty sheet.
        const QByteArray sheet = m_folder->readFile(QStringLiteral("monitoring.xls"));
        QVERIFY(sheet.startsWith("ID;PWXL;N;E\r\n"));
        QVERIFY(sheet.endsWith("O;D;V0;K47;G100 0.001\r\nE\r\n"));
    }

    void exportToFullDiskKeepsOldFile()
    {
        TinyDisk disk(m_folder->path(QStringLiteral("disk")), 64);
        if (!disk.isMounted())
            QSKIP(TinyDisk::kSkipReason);
        const QString target = disk.path(QStringLiteral("old.xls"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old sheet");
        old.close();
        QVERIFY(disk.fillLeaving(2048));
        m_window->showTab(StatusRefresh::UserPage);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!output().exportTo(target));
        VERIFY_SCRIPT(script);
        QVERIFY(!script.texts().value(0).isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old sheet"));
        QVERIFY(!QFileInfo::exists(disk.path(QStringLiteral("old.$$$"))));
    }
};

QTEST_MAIN(TestPrintExport)
#include "tst_printexport.moc"
