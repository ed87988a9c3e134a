#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts the logger device's TCP stream into frames by their length field,
// whatever the arrivals look like. Once it reports an error it stays broken
// until reset(): the stream has lost its framing and the connection must go.
class FrameAssembler final
{
public:
    enum class Status {
        Frame,    // next() delivered one whole frame
        NeedMore, // the buffered bytes do not yet hold a whole frame
        TooLong,  // a length field above kMaxFrameLength
        Overflow, // more than kMaxBuffered bytes wait for one frame
        TooShort, // a length field below 4: the stream cannot advance
    };

    static constexpr int kMaxFrameLength = 0x8000;
    static constexpr int kMaxBuffered = 0x4000;

    void feed(QByteArrayView bytes);
    // Takes the next whole frame off the buffer.
    Status next(QByteArray &frame);
    void reset();

    bool broken() const { return m_broken != Status::NeedMore; }
    qsizetype buffered() const { return m_buffer.size() - m_head; }

private:
    QByteArray m_buffer;
    qsizetype m_head = 0;
    Status m_broken = Status::NeedMore;
};
