/*
 * A mutex-guarded list of user messages that drops a message equal to the last one queued.
 */
#include "link/messagequeue.h"

#include <QMutexLocker>

namespace {

bool same(const UserMessage &a, const UserMessage &b)
{
    return a.entry == b.entry && a.detail == b.detail && a.literal == b.literal;
}

} // namespace

void MessageQueue::add(const UserMessage &message)
{
    QMutexLocker lock(&m_mutex);
    // Only the newest entry is compared: A, B, A keeps all three, and after take() an equal
    // message is queued again.
    if (!m_items.isEmpty() && same(m_items.constLast(), message))
        return;
    m_items.append(message);
}

QList<UserMessage> MessageQueue::take()
{
    QMutexLocker lock(&m_mutex);
    QList<UserMessage> items;
    // The swap empties the queue under the lock without copying the messages.
    items.swap(m_items);
    return items;
}

bool MessageQueue::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_items.isEmpty();
}
