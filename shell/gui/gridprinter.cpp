/*
 * Prints one view table on a QPrinter, page by page. It measures the header titles in a bold font,
 * lets PrintLayout::columns place the columns and PrintLayout::pages split the lines into pages,
 * then draws the title line in bold and every model row in the normal font. It returns false when
 * painting cannot start, when a new page fails or when the printer ends in an error.
 */
#include "shell/gui/gridprinter.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace GridPrinter {

bool print(QPrinter &printer, const ViewTables::Table &table)
{
    const QAbstractItemModel &model = *table.model;
    printer.setDocName(QStringLiteral("TAVREL"));
    // The layout's measures are made for this resolution.
    printer.setResolution(kResolution);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setPen(Qt::black);
    QFont bold(QStringLiteral("Times New Roman"), 10);
    bold.setBold(true);
    QFont normal = bold;
    normal.setBold(false);

    const int columnCount = model.columnCount();
    QStringList titles;
    QList<int> widths;
    QList<int> heights;
    // Measured on the printer device, so widths are in printer pixels at the resolution set above;
    // only the titles are measured.
    const QFontMetrics metrics(bold, &printer);
    for (int c = 0; c < columnCount; ++c) {
        titles.append(model.headerData(c, Qt::Horizontal).toString());
        widths.append(metrics.horizontalAdvance(titles.last()));
        heights.append(metrics.height());
    }
    const QList<PrintLayout::Column> columns =
        PrintLayout::columns(table.view, widths, heights, table.fileKinds, printer.width());
    // Without columns, the font height keeps the page split working.
    const int rowHeight = columns.isEmpty() ? metrics.height() : columns.constFirst().textHeight;
    // The title counts as line row 0, so model row n is line row n + 1, which is why cells are
    // read at line.row - 1.
    const QList<QList<PrintLayout::Line>> pages = PrintLayout::pages(model.rowCount() + 1, rowHeight, printer.height());

    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Every page except the first needs newPage before drawing.
        if (p > 0 && !printer.newPage())
            return false;
        for (const PrintLayout::Line &line : pages.at(p)) {
            painter.setFont(line.row == 0 ? bold : normal);
            for (int c = 0; c < columnCount; ++c) {
                const QString text = line.row == 0 ? titles.at(c)
                                                   : model.data(model.index(line.row - 1, c)).toString();
                if (text.isEmpty())
                    continue;
                const QRect cell(columns.at(c).left, line.y, columns.at(c).width, rowHeight);
                // Clipping to the cell keeps long text out of the next column; it is turned off
                // again after each line.
                painter.setClipRect(cell);
                painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            }
            painter.setClipping(false);
        }
    }
    // end() can succeed while the printer still reports an error, so both are checked.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

} // namespace GridPrinter
