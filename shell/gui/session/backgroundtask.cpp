/*
 * Runs a callable on its own QThread while a local event loop keeps the interface thread painting
 * and handling timers, with user input left out. The busy widget is disabled and a wait cursor is
 * shown until the thread ends.
 */
#include "shell/gui/session/backgroundtask.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace BackgroundTask {

void run(QWidget *busy, const std::function<void()> &work)
{
    // The widget may be deleted while the loop runs, so it is re-enabled only if it still exists
    // and was enabled before.
    QPointer<QWidget> guarded(busy);
    const bool wasEnabled = busy && busy->isEnabled();
    if (busy)
        busy->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setObjectName(QStringLiteral("BackgroundTask"));
    QEventLoop loop;
    // finished comes from the worker thread, so the quit is queued and still arrives even if the
    // work ends before exec starts.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Input is kept from the disabled widget; painting and timers go on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    QApplication::restoreOverrideCursor();
    if (guarded && wasEnabled)
        guarded->setEnabled(true);
}

} // namespace BackgroundTask
