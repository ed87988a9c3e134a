/*
 * Builds the monitoring panel: a grid over ActiveMessageModel, drawn by ActiveMessageDelegate and
 * with no selection or focus, above a row with the select-all box and two buttons. A press in the
 * tick column becomes tickPressed(row). A ColumnFitter keeps the column widths, with the tick
 * column pinned at 32 pixels. refreshRows sizes each row from the font name and size roles of its
 * first column.
 */
#include "monitor/gui/messagespanel.h"

#include "monitor/activemessagemodel.h"
#include "monitor/gui/activemessagedelegate.h"
#include "monitor/gui/gridstyle.h"
#include "views/gui/columnfitter.h"
#include "views/gui/gridheader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kTickWidth = 32;
constexpr int kRowPadding = 12;

} // namespace

MessagesPanel::MessagesPanel(ActiveMessageModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_grid(new QTableView(this))
    , m_selectAll(new QCheckBox(this))
    , m_deactivate(new QPushButton(this))
    , m_exit(new QPushButton(this))
{
    setObjectName(QStringLiteral("MessagesPanel"));
    m_grid->setObjectName(QStringLiteral("MessageGrid"));
    m_selectAll->setObjectName(QStringLiteral("MessageClearBox1"));
    m_deactivate->setObjectName(QStringLiteral("MessageClearButton"));
    m_exit->setObjectName(QStringLiteral("MonitorEndButton"));

    // Neither selection nor focus is allowed, yet presses still reach the pressed signal used
    // below.
    GridHeader *header = GridStyle::apply(m_grid, QAbstractItemView::NoSelection);
    m_grid->setModel(model);
    m_grid->setItemDelegate(new ActiveMessageDelegate(m_grid));
    m_grid->setFocusPolicy(Qt::NoFocus);
    header->setStretchLastSection(true);
    m_fitter = ColumnFitter::of(m_grid);
    m_fitter->setFixed(ActiveMessageModel::TickColumn, kTickWidth);
    // The tick column keeps its width whatever the header is dragged to.
    connect(header, &QHeaderView::sectionResized, this, [header](int section, int, int size) {
        if (section == ActiveMessageModel::TickColumn && size != kTickWidth)
            header->resizeSection(section, kTickWidth);
    });
    // Presses below the last row give an invalid index and are ignored.
    connect(m_grid, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() == ActiveMessageModel::TickColumn)
            Q_EMIT tickPressed(index.row());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addStretch(1);
    buttons->addWidget(m_deactivate);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void MessagesPanel::applyTexts(const QStringList &texts)
{
    m_selectAll->setText(texts.value(253));
    m_deactivate->setText(texts.value(254));
    m_exit->setText(texts.value(252));
}

void MessagesPanel::refreshRows()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int size = m_model->data(m_model->index(row, 0), ActiveMessageModel::FontSizeRole).toInt();
        QFont font(m_model->data(m_model->index(row, 0), ActiveMessageModel::FontNameRole).toString());
        // setPointSize needs a positive size, so a missing or zero size becomes 1.
        font.setPointSize(std::max(size, 1));
        // Size + 12 in the points of the message; never less than the font needs.
        m_grid->setRowHeight(row, std::max(size + kRowPadding, QFontMetrics(font).height() + 4));
    }
}

ColumnWidths MessagesPanel::columnWidths() const
{
    // The widths come from the fitter, which holds the stored and fitted widths.
    return m_fitter->widths();
}

void MessagesPanel::setColumnWidths(const ColumnWidths &widths)
{
    m_fitter->setWidths(widths);
}
