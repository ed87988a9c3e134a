/*
 * Keeps arriving bytes in one buffer with a read offset. next() reads the length at the offset,
 * hands out whole frames and advances the offset, while feed() removes the consumed prefix before
 * appending.
 */
#include "link/frameassembler.h"

#include "link/loggerframes.h"

void FrameAssembler::feed(QByteArrayView bytes)
{
    if (broken())
        return;
    // Drop consumed bytes before growing, so the buffer never holds more than
    // one partial frame plus the latest arrival.
    if (m_head > 0) {
        m_buffer.remove(0, m_head);
        m_head = 0;
    }
    m_buffer.append(bytes);
}

FrameAssembler::Status FrameAssembler::next(QByteArray &frame)
{
    if (broken())
        return m_broken;
    const qsizetype available = buffered();
    if (available < 2)
        return Status::NeedMore;
    const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_head);
    const int length = LoggerFrames::frameLength(rest);
    // A length below the header size would never move the offset forward, so the stream is given
    // up.
    if (length < LoggerFrames::kHeaderSize)
        return m_broken = Status::TooShort;
    if (length > kMaxFrameLength)
        return m_broken = Status::TooLong;
    if (available >= length) {
        frame = rest.first(length).toByteArray();
        m_head += length;
        if (m_head == m_buffer.size()) {
            m_buffer.clear();
            m_head = 0;
        }
        return Status::Frame;
    }
    // The overflow limit applies only while a frame is incomplete. Each error is stored in
    // m_broken, so later calls return it until reset().
    if (available > kMaxBuffered)
        return m_broken = Status::Overflow;
    return Status::NeedMore;
}

void FrameAssembler::reset()
{
    m_buffer.clear();
    m_head = 0;
    m_broken = Status::NeedMore;
}
