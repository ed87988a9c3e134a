/*
 * A linear buffer tracked by a head index and a count, with every method under one mutex. Reads
 * advance the head; appends write behind the unread bytes and move those bytes to the front only
 * when the tail has no room.
 */
#include "link/receivebuffer.h"

#include <QMutexLocker>

#include <cstring>

void ReceiveBuffer::clear()
{
    QMutexLocker lock(&m_mutex);
    m_bytes.fill(0);
    m_head = 0;
    m_count = 0;
}

int ReceiveBuffer::append(QByteArrayView bytes)
{
    QMutexLocker lock(&m_mutex);
    // Limited to the free room, so a full buffer takes nothing and the caller keeps the rest.
    const int taken = int(qMin<qsizetype>(bytes.size(), kSize - m_count));
    if (taken <= 0)
        return 0;
    // Move the unread bytes to the front when the tail has no room.
    if (m_head + m_count + taken > kSize) {
        // With head 4000, count 50 and 100 new bytes, 4150 exceeds 4096, so the 50 unread bytes
        // move to offset 0.
        std::memmove(m_bytes.data(), m_bytes.data() + m_head, size_t(m_count));
        m_head = 0;
    }
    std::memcpy(m_bytes.data() + m_head + m_count, bytes.data(), size_t(taken));
    m_count += taken;
    return taken;
}

bool ReceiveBuffer::takeFirst(quint8 &b)
{
    QMutexLocker lock(&m_mutex);
    if (m_count == 0)
        return false;
    b = m_bytes[size_t(m_head)];
    ++m_head;
    --m_count;
    // Emptied, the head returns to the front, so the next append needs no move.
    if (m_count == 0)
        m_head = 0;
    return true;
}

bool ReceiveBuffer::peek(int i, quint8 &b) const
{
    QMutexLocker lock(&m_mutex);
    if (i < 0 || i >= m_count)
        return false;
    b = m_bytes[size_t(m_head + i)];
    return true;
}

int ReceiveBuffer::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

int ReceiveBuffer::room() const
{
    QMutexLocker lock(&m_mutex);
    return kSize - m_count;
}
