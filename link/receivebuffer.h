#pragma once

#include <QByteArrayView>
#include <QMutex>

#include <array>

// Receive buffer of the TCP link: 4096 bytes with a count, guarded by one lock.
// An arrival is appended behind the unread bytes as far as there is room; the
// socket keeps whatever does not fit until room is made, so no byte is lost.
class ReceiveBuffer final
{
public:
    static constexpr int kSize = 4096;

    // All bytes zero, count 0.
    void clear();
    // Appends as many bytes as fit; returns how many were taken.
    int append(QByteArrayView bytes);
    // Takes the first byte; false when the buffer is empty.
    bool takeFirst(quint8 &b);
    // The i-th unread byte without taking it; false when there are not that many.
    bool peek(int i, quint8 &b) const;
    int count() const;
    int room() const;

private:
    mutable QMutex m_mutex;
    std::array<quint8, kSize> m_bytes{};
    int m_head = 0;  // first unread byte
    int m_count = 0;
};
