/*
 * Builds the memory group. It holds a read-only data-file field with its browse button, the
 * download, erase and export buttons, the event list under a title label, and a progress bar that
 * stays hidden until a transfer shows it. The widgets are public fields that the window wires to
 * its commands; the group itself only lays them out and switches the download and erase buttons.
 */
#include "loggertool/gui/loggermemorybox.h"

#include "loggertool/eventlistheader.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

LoggerMemoryBox::LoggerMemoryBox(QWidget *parent)
    : QGroupBox(tr("Paměť"), parent)
{
    tvdFileEdit = new QLineEdit(this);
    tvdFileEdit->setObjectName(QStringLiteral("TvdFileEdit"));
    // The field only shows a path; the user cannot type one into it.
    tvdFileEdit->setReadOnly(true);
    openFileButton = new QPushButton(tr("Hledej"), this);
    openFileButton->setObjectName(QStringLiteral("OpenFileButton"));
    downloadButton = new QPushButton(tr("Download"), this);
    downloadButton->setObjectName(QStringLiteral("DownloadButton"));
    clearButton = new QPushButton(tr("Čisti paměť"), this);
    clearButton->setObjectName(QStringLiteral("ClearButton"));
    exportButton = new QPushButton(tr("Export xls"), this);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("ListBox"));
    // The event lines are fixed columns.
    listBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The titles in the list's font, indented as far as the list's text, stand
    // over their columns.
    listHeader = new QLabel(EventListHeader::text(), this);
    listHeader->setObjectName(QStringLiteral("ListHeader"));
    // The label takes the list's fixed font, so its column titles line up character for character
    // with the event lines.
    listHeader->setFont(listBox->font());
    listHeader->setTextFormat(Qt::PlainText);
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, listBox) + 1;
    // The left margin is the list's frame width plus the style's focus-frame margin plus one
    // pixel, so the titles start where item text starts; a 1-pixel frame and a 2-pixel margin give
    // 4 pixels.
    listHeader->setContentsMargins(listBox->frameWidth() + textMargin, 0, 0, 0);
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("Bar1"));
    bar->hide();
    // Download and erase start disabled; export is not touched here.
    setMemoryButtonsEnabled(false);

    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel(tr("Tavrel soubor"), this));
    file->addWidget(tvdFileEdit, 1);
    file->addWidget(openFileButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(downloadButton);
    buttons->addWidget(clearButton);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(buttons);
    // The titles sit close over the list they name.
    auto *list = new QVBoxLayout;
    list->setSpacing(1);
    list->addWidget(listHeader);
    list->addWidget(listBox, 1);
    layout->addLayout(list, 1);
    layout->addWidget(bar);
}

void LoggerMemoryBox::setMemoryButtonsEnabled(bool enabled)
{
    // Export is left out of this list, and the window enables it on its own rule.
    for (QPushButton *b : {downloadButton, clearButton})
        b->setEnabled(enabled);
}
