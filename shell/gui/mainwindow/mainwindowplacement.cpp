// The main window's size, place and state from and to the settings.
#include "shell/gui/mainwindow/mainwindow.h"

#include "shell/gui/records/recordviews.h"
#include "shell/windowplacement.h"
#include "views/gui/recordgrid.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>

namespace {

// The client size at which the file view shows every column and row of its
// data, with the window around it as it is now.
QSize sizeForFileView(const QWidget &window, const QWidget &page, const RecordGrid &grid)
{
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const int frame = 2 * grid.frameWidth();
    const QHeaderView *header = grid.horizontalHeader();
    const int rows = grid.verticalHeader()->length();
    const int width = window.width() - page.width() + frame + scrollBar + header->length();
    const int height = window.height() - page.height() + frame + scrollBar + header->sizeHint().height() + rows;
    return {width, height};
}

} // namespace

void MainWindow::applyWindowSettings()
{
    const WindowSettings &window = m_context.settings.window;
    if (!m_context.settingsFile.windowSizeStored()) {
        const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // No stored size: the default size for now; the first file shown then
        // makes the window as large as its columns and rows need, within the screen.
        const QSize frame = frameGeometry().size() - size();
        const QSize least(WindowSettings().width, WindowSettings().height);
        const QRect placed = WindowPlacement::centredWithin(least, least, frame, available);
        resize(placed.size() - frame);
        move(placed.topLeft());
        connect(
            m_views, &RecordViews::fileViewFilled, this,
            [this, least] {
                if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                    return;
                const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
                const QSize border = frameGeometry().size() - size();
                const QSize wanted = sizeForFileView(*this, *m_pageControl->currentWidget(), *m_views->fileGrid);
                const QRect fitted = WindowPlacement::centredWithin(wanted, least, border, screenArea);
                resize(fitted.size() - border);
                move(fitted.topLeft());
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    if (window.width > 0 && window.height > 0) {
        // A size or place beyond the screen (another monitor, an edited file) is brought onto it.
        // The frame counts: it is what has to fit.
        const QRect available = screen() ? screen()->availableGeometry() : QRect();
        const QSize frame = frameGeometry().size() - size();
        const QRect placed = WindowPlacement::frameWithin(window, frame, available);
        resize(placed.size() - frame);
        move(placed.topLeft());
    }
    if (window.state == WindowSettings::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (window.state == WindowSettings::Minimised)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::storeWindowSettings()
{
    WindowSettings &window = m_context.settings.window;
    if (isMaximized()) {
        window.state = WindowSettings::Maximised;
    } else if (isMinimized()) {
        window.state = WindowSettings::Minimised;
    } else {
        window.state = WindowSettings::Normal;
        const QRect frame = frameGeometry();
        window.width = width();
        window.height = height();
        window.left = frame.left();
        window.top = frame.top();
    }
}
