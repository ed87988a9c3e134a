/*
 * Runs jobs one after another on the "OnlineLink" thread and calls each done back on the owner's
 * thread. m_running counts the jobs handed over whose done has not run yet.
 */
#include "online/linkjobs.h"

#include <QThread>

LinkJobs::LinkJobs(QObject *parent)
    : QObject(parent)
    , m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("OnlineLink"));
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    // The context object is deleted on its own thread once that thread's loop has ended.
    connect(m_thread.get(), &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

LinkJobs::~LinkJobs()
{
    m_thread->quit();
    m_thread->wait();
}

void LinkJobs::run(std::function<void()> job, std::function<void()> done)
{
    ++m_running;
    QMetaObject::invokeMethod(
        m_context,
        [this, job = std::move(job), done = std::move(done)]() mutable {
            job();
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done)] {
                    // Decremented before done runs, so done already sees a count without its own
                    // job.
                    --m_running;
                    done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
