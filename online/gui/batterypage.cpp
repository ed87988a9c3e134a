/*
 * Builds the battery list page and keeps it in step with the BatteryList it shows. The grid reads
 * the list through an EventListModel, a header click stores and applies the sort, and three tick
 * boxes choose what the Clear button removes. The current row goes both ways: moving in the grid
 * sets the list's current entry, and a change of the list moves the grid back.
 */
#include "online/gui/batterypage.h"

#include "online/batterylist.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/eventlistmodel.h"
#include "views/gui/gridheader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexes into m_boxes, in the order the boxes are made.
constexpr int kClearSelected = 0;
constexpr int kClearChanged = 1;
constexpr int kClearAll = 2;
// Indexes into the texts list; the boxes take 201, 202 and 203 in turn.
constexpr int kFirstBoxText = 201;
constexpr int kClearText = 212;

} // namespace

BatteryPage::BatteryPage(BatteryList &battery, const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_battery(battery)
    , m_texts(texts)
    , m_model(new EventListModel(battery, texts, this))
    , m_grid(new EventListGrid(m_model, this))
    , m_clear(new QPushButton(this))
{
    m_grid->setObjectName(QStringLiteral("BatteryGrid"));
    m_clear->setObjectName(QStringLiteral("ClearButton"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    auto *row = new QHBoxLayout;
    const char *names[] = {"ClearBox0", "ClearBox1", "ClearBox2"};
    for (int i = 0; i < 3; ++i) {
        QCheckBox *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(names[i]));
        m_boxes[std::size_t(i)] = box;
        row->addWidget(box);
        // The three choices exclude each other.
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            // Unticking a box leaves the others alone, so no box at all may be ticked.
            if (!on)
                return;
            for (int j = 0; j < 3; ++j) {
                if (j != i)
                    m_boxes[std::size_t(j)]->setChecked(false);
            }
        });
    }
    row->addStretch(1);
    row->addWidget(m_clear);
    layout->addLayout(row);
    applyTexts();

    connect(m_clear, &QPushButton::clicked, this, &BatteryPage::clear);
    connect(&battery, &BatteryList::changed, this, &BatteryPage::restoreCurrent);
    connect(m_grid, &EventListGrid::headerClicked, this, &BatteryPage::headerClicked);
    connect(m_grid, &EventListGrid::currentRowChanged, this, [this](int row) {
        if (!m_restoring)
            m_battery.setCurrent(row);
    });
    connect(m_grid, &EventListGrid::rowDoubleClicked, this, [this](int row) {
        // The bounds check drops rows the list does not hold, such as -1. mid gives five
        // characters from index 2, or fewer when the serial is shorter.
        if (row >= 0 && row < m_battery.entries().size())
            Q_EMIT findRequested(m_battery.entries().at(row).serial.mid(2, 5));
    });
    // The header shows the stored sort from the start, not only after a click.
    m_grid->gridHeader()->setSortMark(m_battery.sortColumn(), m_battery.sortAscending());
}

void BatteryPage::applyTexts()
{
    for (int i = 0; i < 3; ++i)
        m_boxes[std::size_t(i)]->setText(m_texts.value(kFirstBoxText + i));
    m_clear->setText(m_texts.value(kClearText));
}

void BatteryPage::setUserColumns(const std::array<bool, 5> &visible, const UserLabels &labels)
{
    m_battery.setColumns(ListColumns::battery(visible));
    m_model->setColumns(m_battery.columns(), labels);
    m_grid->gridHeader()->setSortMark(m_battery.sortColumn(), m_battery.sortAscending());
}

void BatteryPage::headerClicked(int column)
{
    // Clicking the sorted column again flips its direction; any other column starts ascending.
    const bool ascending = column == m_battery.sortColumn() ? !m_battery.sortAscending() : true;
    m_battery.setSortColumn(column, ascending);
    m_grid->gridHeader()->setSortMark(column, ascending);
    Q_EMIT sortChanged(column, ascending);
    m_battery.sort(column, ascending);
}

void BatteryPage::clear()
{
    // With no box ticked nothing is removed. All ticks are cleared afterwards, so every Clear
    // needs a fresh choice.
    if (m_boxes[kClearSelected]->isChecked())
        removeSelected();
    if (m_boxes[kClearChanged]->isChecked())
        m_battery.removeChanged();
    if (m_boxes[kClearAll]->isChecked())
        m_battery.clearAll();
    for (QCheckBox *box : m_boxes)
        box->setChecked(false);
}

void BatteryPage::removeSelected()
{
    // Exactly the selected rows go, also when unselected rows lie between
    // them: each run of adjacent rows at once, from the bottom up so that the
    // rows still to go keep their indexes. The stores that follow are one
    // (the newest content wins), and their failure is told by the list's store.
    const QList<int> rows = m_grid->selectedRows();
    qsizetype end = rows.size();
    while (end > 0) {
        // With rows in ascending order, for example 2, 3, 5, 6, 7: the first pass finds begin at 5
        // and removes 5 to 7, the second removes 2 to 3, then end is 0.
        qsizetype begin = end - 1;
        while (begin > 0 && rows.at(begin - 1) == rows.at(begin) - 1)
            --begin;
        m_battery.removeRange(rows.at(begin), rows.at(end - 1));
        end = begin;
    }
}

void BatteryPage::restoreCurrent()
{
    // While makeCurrent moves the grid, the currentRowChanged handler sees m_restoring and does
    // not send the row back to the list.
    m_restoring = true;
    m_grid->makeCurrent(m_battery.current());
    m_restoring = false;
}
