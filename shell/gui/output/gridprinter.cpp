/*
 * Prints a table model through QPainter. Titles are measured in bold and every cell in normal
 * type; PrintLayout turns these into column positions, a scale factor and the lines of each page.
 * Each line is then drawn cell by cell, with over-long texts shortened. Line row 0 is the title
 * row, and any other row r is model row r - 1.
 */
#include "shell/gui/output/gridprinter.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace GridPrinter {

bool print(QPrinter &printer, const ViewTables::Table &table)
{
    const QAbstractItemModel &model = *table.model;
    printer.setDocName(QStringLiteral("TAVREL"));
    // The layout's measures are made for this resolution.
    printer.setResolution(kResolution);
    QPainter painter;
    // If the painter cannot start, false is returned before anything is drawn.
    if (!painter.begin(&printer))
        return false;
    painter.setPen(Qt::black);
    // Bold and normal share family and size, so only the weight differs.
    QFont bold(QStringLiteral("Times New Roman"), 10);
    bold.setBold(true);
    QFont normal = bold;
    normal.setBold(false);

    const int columnCount = model.columnCount();
    QStringList titles;
    QList<int> widths;
    QList<int> heights;
    const QFontMetrics metrics(bold, &printer);
    for (int c = 0; c < columnCount; ++c) {
        titles.append(model.headerData(c, Qt::Horizontal).toString());
        widths.append(metrics.horizontalAdvance(titles.last()));
        heights.append(metrics.height());
    }
    const QFontMetrics normalMetrics(normal, &printer);
    QList<int> cellWidths(columnCount, 0);
    // Holds the widest cell of each column over all rows in normal type, or 0 for a model without
    // rows.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < columnCount; ++c)
            cellWidths[c] = std::max(cellWidths[c], normalMetrics.horizontalAdvance(model.data(model.index(r, c)).toString()));
    }
    const QList<PrintLayout::Column> columns =
        PrintLayout::columns(table.view, widths, heights, table.fileKinds, printer.width(), cellWidths);
    // A table wider than the page is printed smaller; the page then holds more rows.
    const double scale = PrintLayout::scaleToFit(columns, printer.width());
    painter.scale(scale, scale);
    // The row height is taken from the first column's text height, or from the bold font's height
    // when there are no columns.
    const int rowHeight = columns.isEmpty() ? metrics.height() : columns.constFirst().textHeight;
    const QList<QList<PrintLayout::Line>> pages =
        PrintLayout::pages(model.rowCount() + 1, rowHeight, int(printer.height() / scale));

    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Every page after the first needs newPage, and a failure stops printing with false.
        if (p > 0 && !printer.newPage())
            return false;
        for (const PrintLayout::Line &line : pages.at(p)) {
            const bool titleRow = line.row == 0;
            painter.setFont(titleRow ? bold : normal);
            const QFontMetrics &lineMetrics = titleRow ? metrics : normalMetrics;
            const auto measure = [&lineMetrics](const QString &text) { return lineMetrics.horizontalAdvance(text); };
            for (int c = 0; c < columnCount; ++c) {
                const QString text = titleRow ? titles.at(c) : model.data(model.index(line.row - 1, c)).toString();
                if (text.isEmpty())
                    continue;
                // A text wider than its column ends with "…" instead of being cut off unseen.
                const QString shown = PrintLayout::fitText(text, columns.at(c).width, measure);
                // The rectangle is at least as wide as the shown text, so an unclipped text still
                // fits within it.
                const QRect cell(columns.at(c).left, line.y, std::max(columns.at(c).width, measure(shown)), rowHeight);
                painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);
            }
        }
    }
    // Success needs both a clean end of painting and no printer error state.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

} // namespace GridPrinter
