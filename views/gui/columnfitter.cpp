#include "views/gui/columnfitter.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

namespace {

// The header draws its sort mark (7 pixels and a gap of 4) at the right end of
// a section; every header gets the room, so that a column does not change its
// width when the sort moves to it.
constexpr int kSortMarkRoom = 11;

} // namespace

ColumnFitter *ColumnFitter::of(QTableView *view)
{
    if (auto *fitter = view->findChild<ColumnFitter *>(QString(), Qt::FindDirectChildrenOnly))
        return fitter;
    return new ColumnFitter(view);
}

ColumnFitter::ColumnFitter(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    // A taller grid shows more rows, which may need more room; a grid shown
    // again fits what it now shows.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    // The view would otherwise measure a thousand rows around those on screen.
    view->horizontalHeader()->setResizeContentsPrecision(0);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { sectionResized(column, size); });
    if (QAbstractItemModel *model = view->model()) {
        // A reset forgets the header's sizes: the stored ones come back at once,
        // the content is measured once the changes of this turn are all in.
        const auto changed = [this] {
            applyStored();
            fitLater();
        };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::columnsInserted, this, changed);
        connect(model, &QAbstractItemModel::headerDataChanged, this, changed);
    }
}

bool ColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show && m_fitOnShow)
            apply();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().height() > resize->oldSize().height())
            fitLater();
    }
    return QObject::eventFilter(watched, event);
}

void ColumnFitter::setWidths(const ColumnWidths &widths)
{
    m_widths = widths;
    apply();
}

void ColumnFitter::setFixed(int column, int width)
{
    m_fixed = std::make_pair(column, width);
    apply();
}

void ColumnFitter::sectionResized(int column, int size)
{
    if (m_applying)
        return;
    const QHeaderView *header = m_view->horizontalHeader();
    // The stretched last column follows the grid's width, not the user.
    if (header->stretchLastSection() && column == header->count() - 1)
        return;
    if (m_fixed && m_fixed->first == column)
        return;
    m_widths.store(column, size);
}

void ColumnFitter::applyStored()
{
    m_applying = true;
    const int count = m_view->horizontalHeader()->count();
    m_widths.extendTo(count);
    for (int c = 0; c < count; ++c) {
        if (m_fixed && m_fixed->first == c)
            m_view->setColumnWidth(c, m_fixed->second);
        else if (const std::optional<int> width = m_widths.stored(c); width && *width > 0)
            m_view->setColumnWidth(c, *width);
    }
    m_applying = false;
}

void ColumnFitter::fitLater()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_fitPending = false;
        apply();
    }, Qt::QueuedConnection);
}

void ColumnFitter::apply()
{
    applyStored();
    // A hidden grid (a page not shown, a window not yet open) would measure a
    // thousand rows of each column; it fits to the rows on screen once shown.
    m_fitOnShow = !m_view->isVisible();
    if (m_fitOnShow)
        return;
    m_applying = true;
    const int count = m_view->horizontalHeader()->count();
    for (int c = 0; c < count; ++c) {
        // A stored width of 0 or less would hide the column for good: it fits instead.
        const std::optional<int> width = m_widths.stored(c);
        if ((!width || *width <= 0) && !(m_fixed && m_fixed->first == c))
            m_view->setColumnWidth(c, ColumnWidths::fitted(contentWidth(c)));
    }
    m_applying = false;
}

int ColumnFitter::contentWidth(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    const int title = header->sectionSizeHint(column) + kSortMarkRoom;
    // Only the rows on screen: a hidden grid is not measured.
    const int cells = static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(column);
    return std::max({title, cells, header->minimumSectionSize()});
}
