// Cuts arbitrary byte streams into logger device frames, in arrivals of
// varying size, and hands every frame to the reply parsers and the event
// memory reader. Nothing may crash, overrun or break the length rules.
#include "link/eventmemoryreader.h"
#include "link/frameassembler.h"
#include "link/loggerframes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses how the stream is split into arrivals (1 to 1024 bytes, as read).
    const size_t chunk = 1 + (size_t(data[0]) * 4) % 1024;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    FrameAssembler assembler;
    EventMemoryReader reader;
    reader.start();
    qsizetype delivered = 0;
    for (qsizetype at = 0; at < stream.size() && !assembler.broken(); at += qsizetype(chunk)) {
        assembler.feed(stream.sliced(at, qMin(qsizetype(chunk), stream.size() - at)));
        QByteArray frame;
        for (;;) {
            const FrameAssembler::Status status = assembler.next(frame);
            if (status != FrameAssembler::Status::Frame)
                break;
            const int length = LoggerFrames::frameLength(frame);
            require(length == frame.size());
            require(length >= LoggerFrames::kHeaderSize && length <= FrameAssembler::kMaxFrameLength);
            // Frames come out in stream order, without gaps.
            require(frame == stream.sliced(delivered, length));
            delivered += length;
            if (const auto page = LoggerFrames::parsePage(frame))
                require(page->data.size() == LoggerFrames::kPageSize);
            if (const auto state = LoggerFrames::parseState(frame))
                require(state->raw.size() == 11 && state->recordCount >= 0);
            (void)LoggerFrames::diagnosticText(frame);
            reader.onFrame(frame);
            require(reader.records().size() <= reader.recordCount());
        }
        require(assembler.broken() || assembler.buffered() <= FrameAssembler::kMaxBuffered + qsizetype(chunk));
    }
    return 0;
}
