// The main window's size, place and state from and to the settings.
#include "shell/gui/mainwindow.h"

#include "shell/windowplacement.h"

#include <QFileInfo>
#include <QScreen>

void MainWindow::applyWindowSettings()
{
    const WindowSettings &window = m_context.settings.window;
    if (!m_context.settings.window.width || !QFileInfo::exists(m_context.settingsFile.path())) {
        // First start: wide enough for the file view's columns, within the screen.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(std::min(980, screen.width() * 9 / 10), std::min(640, screen.height() * 9 / 10));
        move(screen.center() - rect().center());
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
