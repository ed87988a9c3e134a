#include "shell/gui/session/linkcall.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Drops user input for every widget outside the one window that may take it.
class InputGuard final : public QObject
{
public:
    explicit InputGuard(QWidget *allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputGuard)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()))
            return false;
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return !(m_allowed && m_allowed->isVisible() && widget->window() == m_allowed);
        // Shortcuts of the menus reach their actions directly.
        return qobject_cast<QAction *>(watched) != nullptr;
    }

private:
    QPointer<QWidget> m_allowed;
};

} // namespace

namespace LinkCall {

void run(const std::function<void()> &step, QWidget *inputWindow)
{
    std::unique_ptr<QThread> thread(QThread::create(step));
    thread->setObjectName(QStringLiteral("LinkStep"));
    QEventLoop loop;
    // Queued to this thread: the quit arrives once the loop runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const InputGuard guard(inputWindow);
    thread->start();
    loop.exec();
    thread->wait();
}

} // namespace LinkCall
