/*
 * Shows the devices that answered a search in a read-only, single-row-selection table, with
 * connect and search buttons above it. The columns are number, MAC, IP, mask and gateway.
 * showDevices refills the table from a device list, selectedMac reads the MAC of the current row,
 * and choosing a row's IP cell emits addressChosen with that text.
 */
#include "loggertool/gui/loggersearchbox.h"

#include "link/configrecord.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// This is the index of the IP column; it must match the header labels and the cell order in
// showDevices.
constexpr int kIpColumn = 2;
}

LoggerSearchBox::LoggerSearchBox(QWidget *parent)
    : QWidget(parent)
{
    connectButton = new QPushButton(tr("Připojit"), this);
    connectButton->setObjectName(QStringLiteral("ConnectButton"));
    findButton = new QPushButton(tr("Hledat"), this);
    findButton->setObjectName(QStringLiteral("FindButton"));
    // The table has one row from the start, so it shows a line even before any search.
    loggerGrid = new QTableWidget(1, 5, this);
    loggerGrid->setObjectName(QStringLiteral("LoggerGrid"));
    loggerGrid->setHorizontalHeaderLabels({QString(), tr("MAC"), tr("IP"), tr("Mask"), tr("Gateway")});
    loggerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    loggerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    loggerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    loggerGrid->verticalHeader()->hide();
    // While connected the list is disabled: the chosen device stays marked, but in
    // a light grey with greyed text like the other disabled controls, not as a
    // dark bar.
    QPalette greyed = loggerGrid->palette();
    // The disabled highlight is the window colour made slightly darker; darker(108) divides its
    // brightness by 1.08.
    greyed.setColor(QPalette::Disabled, QPalette::Highlight, greyed.color(QPalette::Active, QPalette::Window).darker(108));
    // Disabled highlighted text takes the ordinary disabled text colour.
    greyed.setColor(QPalette::Disabled, QPalette::HighlightedText, greyed.color(QPalette::Disabled, QPalette::Text));
    loggerGrid->setPalette(greyed);
    // Widths are in pixels; the narrow first column holds the row number.
    const int widths[] = {20, 130, 100, 100, 100};
    for (int c = 0; c < 5; ++c)
        loggerGrid->setColumnWidth(c, widths[c]);
    // By mouse or by keyboard: choosing the IP cell proposes that address.
    connect(loggerGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        const QTableWidgetItem *ip = loggerGrid->item(row, kIpColumn);
        // Only the IP column emits, and only when that row has a non-empty IP cell;
        // currentCellChanged fires for clicks and arrow keys alike.
        if (column == kIpColumn && ip && !ip->text().isEmpty())
            Q_EMIT addressChosen(ip->text());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(connectButton);
    buttons->addWidget(findButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(loggerGrid);
}

void LoggerSearchBox::showDevices(const QList<LoggerDevice> &devices)
{
    loggerGrid->clearContents();
    // clearContents removes the items but keeps the rows, so the row count is set again to the
    // device count, with a minimum of one; an empty result leaves one blank row.
    loggerGrid->setRowCount(qMax<qsizetype>(1, devices.size()));
    for (qsizetype n = 0; n < devices.size(); ++n) {
        const LoggerDevice &d = devices.at(n);
        // Numbering starts at 1 for display, so the third device shows 3.
        const QStringList cells = {QString::number(n + 1), d.mac, ConfigRecord::addressText(d.ip),
                                   ConfigRecord::addressText(d.mask), ConfigRecord::addressText(d.gateway)};
        for (int c = 0; c < cells.size(); ++c)
            loggerGrid->setItem(int(n), c, new QTableWidgetItem(cells.at(c)));
    }
}

QString LoggerSearchBox::selectedMac() const
{
    // With no current row, currentRow() is -1, item() returns null, and the result is an empty
    // string.
    const QTableWidgetItem *mac = loggerGrid->item(loggerGrid->currentRow(), 1);
    return mac ? mac->text() : QString();
}
