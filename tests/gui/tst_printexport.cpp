// Print and Export of the main window: each view printed to a PDF file and
// exported to a spreadsheet file that a spreadsheet program reads back.
#include "guihelpers.h"

#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/gui/batterypage.h"
#include "online/gui/eventlistmodel.h"
#include "online/gui/historypage.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/output/outputcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "support/tinydisk.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>

#include <memory>

namespace {

// History.dat and LowBatt.dat lines: serial, button or state, time, battery (history), user ID, user 1..4.
QByteArray historyLines(int count)
{
    // The serial is 0A plus the hex of 0x10000 + i in upper case: i = 0 gives 0A10000, and i = 199
    // gives 0A100C7. Hours run 10 to 19 and repeat. The battery field alternates 0 and 1, and the
    // user ID is 17 + i.
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "0A" + QByteArray::number(0x10000 + i, 16).toUpper() + "#1#01.01.2024 " + QByteArray::number(10 + i % 10)
               + ":00:00#" + (i % 2 ? "1" : "0") + "#" + QByteArray::number(17 + i) + "#Byt " + QByteArray::number(i)
               + "#x#y#z#\r\n";
    return lines;
}

// An empty string means failure. That covers a program that did not start, one that runs past 60
// seconds, and a non-zero exit code. Callers check for empty to tell these apart from real output.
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
    // -layout keeps each line's columns in place, and "-" sends the text to standard output.
    // pdftotext separates pages with form feeds, which longListGoesOverPages splits on.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The words of a PDF as pdftotext places them, in points, with their page's size.
struct Word {
    // Given in points from the page's top left corner, as pdftotext -bbox reports them.
    QRectF box;
    QSizeF page;
    // Counted from 1 in the order the page tags appear, so words can be compared only with words
    // on the same page.
    int pageNumber = 0;
    QString text;
};

QList<Word> pdfWords(const QString &pdf)
{
    // -bbox writes one page or word tag per line. The loop below reads line by line and relies on
    // that layout.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    QSizeF page;
    int pageNumber = 0;
    for (const QString &line : boxes.split(QLatin1Char('\n'))) {
        // A page tag sets the size and number used by every word that follows it, until the next
        // page tag.
        if (const QRegularExpressionMatch tag = pageTag.match(line); tag.hasMatch()) {
            page = QSizeF(tag.captured(1).toDouble(), tag.captured(2).toDouble());
            ++pageNumber;
        } else if (const QRegularExpressionMatch word = wordTag.match(line); word.hasMatch()) {
            const QPointF topLeft(word.captured(1).toDouble(), word.captured(2).toDouble());
            const QPointF bottomRight(word.captured(3).toDouble(), word.captured(4).toDouble());
            // The word text is kept as captured. Entities such as &amp; are not decoded.
            words.append({QRectF(topLeft, bottomRight), page, pageNumber, word.captured(5)});
        }
    }
    return words;
}

// Words beyond the edge of their page, and words running into the next one on
// their line (a text cut off by its column still has all its letters in the file).
QStringList hiddenWords(const QList<Word> &words)
{
    QStringList hidden;
    for (const Word &word : words) {
        // The page rectangle starts at 0,0, so a box with any part past an edge, or at a negative
        // coordinate, is reported.
        if (!QRectF(QPointF(0, 0), word.page).contains(word.box))
            hidden << word.text + QStringLiteral(" (off the page)");
        for (const Word &other : words) {
            // Two words share a line when they are on the same page and their tops lie within half
            // a point of each other. A word to the right that starts more than half a point before
            // this word ends overlaps it. All pairs are compared, so the work grows with the
            // square of the word count.
            const bool sameLine = other.pageNumber == word.pageNumber && qAbs(other.box.top() - word.box.top()) < 0.5;
            if (&other != &word && sameLine && other.box.left() > word.box.left()
                && other.box.left() < word.box.right() - 0.5)
                hidden << word.text + QStringLiteral(" runs into ") + other.text;
        }
    }
    return hidden;
}

// The text is on the paper whole, or its beginning is, ended with "…".
bool shownWholeOrElided(const QString &paper, const QString &text)
{
    // An empty text counts as shown, so blank cells and titles pass.
    if (text.isEmpty() || paper.contains(text))
        return true;
    // Tries every beginning from the longest down to one character. Each is trimmed, so a cut at a
    // space still matches. For example, "Building B" cut after "Building" must appear as
    // "Building…", with no space before the ellipsis.
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        if (paper.contains(text.left(n).trimmed() + QChar(0x2026)))
            return true;
    }
    return false;
}

// The sheet as comma-separated lines, as gnumeric reads the file.
QStringList sheetLines(const QString &xls, const QString &csv)
{
    QProcess process;
    // -I makes ssconvert read the file as SYLK, the format the export writes. The CSV output is
    // chosen by ssconvert from the .csv name.
    process.start(QStringLiteral("ssconvert"), {QStringLiteral("-I"), QStringLiteral("Gnumeric_sylk:sylk"), xls, csv});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the count equals the
    // sheet's rows.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestPrintExport : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so startWith can replace both. There and in cleanup, the window is reset
    // before its folder is replaced or dropped.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MainWindow> m_window;

    OutputCommands &output() { return m_window->shellCommands().output(); }
    const QAbstractItemModel *history() { return m_window->online().historyPage()->model(); }
    const QAbstractItemModel *battery() { return m_window->online().batteryPage()->model(); }
    // Any tab other than the memory, file and history pages maps to the battery model.
    const QAbstractItemModel *modelOf(int tab)
    {
        return tab == StatusRefresh::MemoryPage ? m_window->views().memoryModel()
             : tab == StatusRefresh::UserPage   ? m_window->views().fileModel()
             : tab == StatusRefresh::HistoryPage ? history()
                                                 : battery();
    }

    void startWith(const QByteArray &history)
    {
        m_window.reset();
        m_folder = std::make_unique<ProgramFolder>();
        // HistoryLength 1000 is above the 200 lines longListGoesOverPages writes, and that test
        // expects all 200 rows. Welcome=0 is written together with it.
        m_folder->writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nHistoryLength=1000\r\n");
        m_folder->writeFile(QStringLiteral("History.dat"), history);
        // Two entries, which is the record count expected for the battery export.
        m_folder->writeFile(QStringLiteral("LowBatt.dat"), "0A12345#0#02.01.2024 08:30:00#17#Byt 1#a#b#c#\r\n"
                                                           "0A12346#1#03.01.2024 09:45:00#18#Byt 2#a#b#c#\r\n");
        m_window = std::make_unique<MainWindow>(AppPaths(m_folder->dir()),
                                                QStringList{m_folder->path(QStringLiteral("Sample.tvd"))});
        m_window->show();
        // The memory view shows the records as a download would.
        m_window->context().state.document.loggedIn = true;
        m_window->refreshViews();
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every test and every data row, so each starts with a new folder, three
        // history lines and a new window.
        startWith(historyLines(3));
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
        // The PDF is drawn at high resolution.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_folder->path(QStringLiteral("view.pdf"));
        printer.setOutputFileName(pdf);
        QVERIFY(output().printActive(printer));
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        const QAbstractItemModel *model = modelOf(tab);
        // A view with no rows would let the loops below pass without checking any cell.
        QVERIFY(model->rowCount() > 0);
        // Every title and the cells of the first and the last row are on the paper
        // (a title wider than its capped column with "…").
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(shownWholeOrElided(text, title), qPrintable(title));
        }
        // Only the first and last rows, in column 1. Empty cells are skipped, since an empty text
        // is in any output.
        for (const int row : {0, model->rowCount() - 1}) {
            const QString cell = model->data(model->index(row, 1)).toString();
            QVERIFY2(cell.isEmpty() || text.contains(cell), qPrintable(cell));
        }
    }

    void fileViewStaysOnThePage_data()
    {
        QTest::addColumn<int>("pageSize");
        // On A4 the columns fit but many texts are wider than their columns; on
        // A6 the columns alone are wider than the page.
        QTest::newRow("A4 portrait") << int(QPageSize::A4);
        QTest::newRow("A6 portrait") << int(QPageSize::A6);
    }
    void fileViewStaysOnThePage()
    {
        QFETCH(int, pageSize);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString longText = QStringLiteral("Building B north gate, second floor, room 214 and the yard");
        // Gives the second record a comment far wider than its column, and refreshes so the file
        // view shows it.
        m_window->context().records[1].user1 = longText;
        m_window->refreshViews();
        m_window->showTab(StatusRefresh::UserPage);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The page size comes from the data row's int, cast back to its id.
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
        printer.setPageOrientation(QPageLayout::Portrait);
        const QString pdf = m_folder->path(QStringLiteral("wide.pdf"));
        printer.setOutputFileName(pdf);
        QVERIFY(output().printActive(printer));

        // Checks the geometry, not the text. A word cut off by its neighbour still appears in the
        // text output, so only the boxes show an overlap.
        const QStringList hidden = hiddenWords(pdfWords(pdf));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        // Every title and cell is on the paper, whole or with its beginning and "…".
        const QString paper = pdfText(pdf);
        const QAbstractItemModel *model = modelOf(StatusRefresh::UserPage);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(shownWholeOrElided(paper, title), qPrintable(title));
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString cell = model->data(model->index(row, c)).toString();
                QVERIFY2(shownWholeOrElided(paper, cell), qPrintable(QStringLiteral("%1, %2: %3").arg(row).arg(c).arg(cell)));
            }
        }
        // The long comment does not fit its column: it ends where a character ends, and says so.
        QVERIFY(!paper.contains(longText));
        // The first six characters, "Buildi", find where the cut comment starts. The ellipsis
        // after that point must end the printed part.
        const qsizetype at = paper.indexOf(longText.left(6));
        QVERIFY(at >= 0);
        const qsizetype mark = paper.indexOf(QChar(0x2026), at);
        // What lies between the start and the ellipsis must begin longText. For example, "Building
        // B north…" passes, while a cut inside a character or a changed text fails.
        QVERIFY2(mark > at && longText.startsWith(paper.mid(at, mark - at)), qPrintable(paper.mid(at, 80)));
    }

    void longListGoesOverPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Rebuilds the window with 200 history lines, replacing the three from init().
        startWith(historyLines(200));
        m_window->showTab(StatusRefresh::HistoryPage);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder->path(QStringLiteral("long.pdf")));
        QVERIFY(output().printActive(printer));
        // Splits the text at pdftotext's form feeds. SkipEmptyParts drops the empty piece after
        // the last page.
        const QStringList pages = pdfText(printer.outputFileName()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 3);
        const QString title = history()->headerData(0, Qt::Horizontal).toString();
        // Each page starts with the first column's title, so the header is printed again on every
        // page.
        for (const QString &page : pages)
            QVERIFY(page.trimmed().startsWith(title));
        // 0A10000 is i = 0 and 0A100C7 is i = 199. Accepting either one keeps the check free of
        // the sort direction.
        QVERIFY(pages.first().contains(QStringLiteral("0A10000")) || pages.first().contains(QStringLiteral("0A100C7")));
        QCOMPARE(history()->rowCount(), 200);
    }

    void printDialogPrintsToPdf()
    {
        m_window->showTab(StatusRefresh::BatteryPage);
        const QString pdf = m_folder->path(QStringLiteral("dialog.pdf"));
        // The output commands' own printer is switched to PDF, so accepting the dialog writes a
        // file rather than printing on paper.
        output().printer().setOutputFormat(QPrinter::PdfFormat);
        output().printer().setOutputFileName(pdf);
        ModalScript script;
        // The first modal must be the print dialog, and it is accepted. Any other modal fails the
        // script.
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
        // The zero timer fires in the next event loop pass. If the print action opens a modal
        // dialog, the dialog's own loop runs the timer, which records and rejects it. Without a
        // dialog, processEvents below runs the timer and it finds nothing.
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
        // The folder does not exist, so the PDF cannot be opened. The failure must be told in a
        // box that the script answers with Ok.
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
        const QAbstractItemModel *model = modelOf(tab);
        // One line per model row, plus the title line.
        QCOMPARE(lines.size(), model->rowCount() + 1);
        QVERIFY(lines.at(0).contains(model->headerData(1, Qt::Horizontal).toString()));
        if (tab == StatusRefresh::MemoryPage) {
            // Positions arrive as plain numbers, not quoted texts.
            QCOMPARE(lines.at(1).section(QLatin1Char(','), 0, 0), QString::number(m_window->views().memoryModel()->positionAt(0)));
        }
        if (tab >= StatusRefresh::HistoryPage) {
            // The stored time as a date the spreadsheet reads (a text would keep its dots), the user ID as a number.
            const int numberColumn = tab == StatusRefresh::HistoryPage ? 4 : 3;
            for (int row = 1; row < lines.size(); ++row) {
                QVERIFY2(QRegularExpression(QStringLiteral("^\"?2024/01/0\\d \\d\\d:\\d\\d:00\"?$"))
                             .match(lines.at(row).section(QLatin1Char(','), 2, 2)).hasMatch(),
                         qPrintable(lines.at(row)));
                // Fields are split at commas, so this holds only while no earlier field of the row
                // contains a comma.
                QCOMPARE(lines.at(row).section(QLatin1Char(','), numberColumn, numberColumn),
                         model->data(model->index(row - 1, numberColumn)).toString());
            }
        }
    }

    void exportDialogAddsTheExtension()
    {
        m_window->showTab(StatusRefresh::MonitorPage);
        ModalScript script;
        // The chosen name has no extension. The check below reads monitoring.xls.
        script.chooseFile(m_folder->path(QStringLiteral("monitoring")));
        m_window->actions().exportAction->trigger();
        VERIFY_SCRIPT(script);
        // Nothing to export on this tab: a valid, empty sheet.
        const QByteArray sheet = m_folder->readFile(QStringLiteral("monitoring.xls"));
        // The first and last lines must match these bytes exactly, so even a sheet with no rows is
        // a whole file.
        QVERIFY(sheet.startsWith("ID;PWXL;N;E\r\n"));
        QVERIFY(sheet.endsWith("O;D;V0;K47;G100 0.001\r\nE\r\n"));
    }

    void exportSaysWhereItWent_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("records"); // -1: the records of the view
        QTest::newRow("file view") << int(StatusRefresh::UserPage) << -1;
        QTest::newRow("history") << int(StatusRefresh::HistoryPage) << 3;
        QTest::newRow("battery") << int(StatusRefresh::BatteryPage) << 2;
        QTest::newRow("monitoring, empty sheet") << int(StatusRefresh::MonitorPage) << 0;
    }
    void exportSaysWhereItWent()
    {
        QFETCH(int, tab);
        QFETCH(int, records);
        // -1 stands for the file view's record count, taken from its model when the row runs.
        if (records < 0)
            records = m_window->views().fileModel()->recordRowCount();
        m_window->showTab(tab);
        StatusNote *note = m_window->statusNote();
        ModalScript script;
        script.chooseFile(m_folder->path(QStringLiteral("sheet")));
        m_window->actions().exportAction->trigger();
        VERIFY_SCRIPT(script);
        // The note shows the path with native separators, so the expected text is built the same
        // way.
        const QString file = QDir::toNativeSeparators(m_folder->path(QStringLiteral("sheet.xls")));
        QCOMPARE(note->text(), QStringLiteral("Exported %1 records to %2").arg(records).arg(file));
        QVERIFY(note->isVisible());

        // An export that fails says nothing of success, nor leaves the last one's note.
        m_folder->writeFile(QStringLiteral("locked.xls"), "old sheet");
        // A read-only file at the target makes the next export fail.
        QVERIFY(QFile::setPermissions(m_folder->path(QStringLiteral("locked.xls")), QFileDevice::ReadOwner));
        ModalScript failure;
        failure.answer(QMessageBox::Ok);
        QVERIFY(!output().exportTo(m_folder->path(QStringLiteral("locked.xls"))));
        VERIFY_SCRIPT(failure);
        // After the failure the note is cleared and hidden, so the earlier success message does
        // not remain.
        QCOMPARE(note->text(), QString());
        QVERIFY(!note->isVisible());
    }

    void exportThatCannotWriteKeepsOldFile_data()
    {
        QTest::addColumn<bool>("readOnlyTarget");
        QTest::newRow("read-only file") << true;
        QTest::newRow("folder not writable") << false;
    }

    void exportThatCannotWriteKeepsOldFile()
    {
        QFETCH(bool, readOnlyTarget);
        const QString target = m_folder->path(QStringLiteral("old.xls"));
        m_folder->writeFile(QStringLiteral("old.xls"), "old sheet");
        // The list stores are settled before a fault is injected, so the writes checked below
        // belong only to the export.
        QVERIFY(settleListStores(*m_window));
        if (readOnlyTarget)
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
        else
            SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Open);
        // Resets the fault even when a check ends the test early, so later tests are not affected.
        auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
        m_window->showTab(StatusRefresh::HistoryPage);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!output().exportTo(target));
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).contains(QDir::toNativeSeparators(target)));
        QCOMPARE(m_folder->readFile(QStringLiteral("old.xls")), QByteArray("old sheet"));
        // Besides keeping the old sheet, the failure leaves no old.$$$ beside the target.
        QVERIFY(!QFileInfo::exists(m_folder->path(QStringLiteral("old.$$$"))));
        // The program goes on: the next export to a writable place works.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        QVERIFY(output().exportTo(m_folder->path(QStringLiteral("new.xls"))));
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
        // Fills the small disk so the sheet cannot be written. The export must then fail with a
        // box and leave the old file as it was.
        QVERIFY(disk.fillLeaving(2048));
        m_window->showTab(StatusRefresh::UserPage);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!output().exportTo(target));
        VERIFY_SCRIPT(script);
        QVERIFY(!script.texts().value(0).isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old sheet"));
        // No old.$$$ is left on the full disk either.
        QVERIFY(!QFileInfo::exists(disk.path(QStringLiteral("old.$$$"))));
    }
};

QTEST_MAIN(TestPrintExport)
#include "tst_printexport.moc"
