/*
 * Uploads a firmware image in two phases over one LoggerConnection. begin() resets the counters
 * and hooks bytesWritten to writeMore(), which queues page writes while fewer than kWriteAhead
 * bytes wait unsent, then unhooks itself and calls verify(0). Each read-back reply reaches
 * onFrame(), which compares the page with the image block and then does one of three things:
 * requests the next block, fails with VerifyMismatch, or posts firmwareEnd and succeeds.
 * m_verifying is -1 outside the verify phase; it tells onFrame whether to look at frames and tells
 * timeoutFailure which failure to report.
 */
#include "loggertool/firmwareupload.h"

#include "link/loggerframes.h"
#include "loggertool/loggerconnection.h"
#include "loggertool/loggertexts.h"

namespace {
// Enough queued to keep the connection busy, little enough to show progress.
constexpr qint64 kWriteAhead = 8 * 1024;
} // namespace

FirmwareUpload::FirmwareUpload(LoggerConnection &connection, FirmwareImage image, QObject *parent)
    : LoggerRequest(connection, parent)
    , m_image(std::move(image))
{
    // The checksum is applied once, before any block is queued, so the writes and the read-back
    // comparisons both use the patched image.
    m_image.applyVectorChecksum();
}

bool FirmwareUpload::isReadBackAddress(quint32 address, int block)
{
    const quint32 size = LoggerFrames::kPageSize;
    // Three forms are accepted; for block 300 the first one is 44 * kPageSize, because the block
    // number there wraps at 256.
    return address == quint32(block % 256) * size || address == quint32(block) * size
        || address == quint32(LoggerFrames::kFirmwarePage + block) * size;
}

void FirmwareUpload::begin()
{
    m_nextWrite = 0;
    // With -1, onFrame ignores every frame while blocks are still being written.
    m_verifying = -1;
    // The earlier drain connection is dropped first, so one bytesWritten never calls writeMore
    // twice.
    disconnect(m_drain);
    m_drain = connect(&connection(), &LoggerConnection::bytesWritten, this, &FirmwareUpload::writeMore);
    writeMore();
}

void FirmwareUpload::writeMore()
{
    const int last = m_image.lastBlock();
    // A device that stops taking the blocks lets this deadline pass.
    armDeadline();
    // The loop stops when the request has ended, when all blocks are queued, or when kWriteAhead
    // bytes wait unsent; in the last case the next bytesWritten resumes it.
    while (isRunning() && m_nextWrite <= last && connection().bytesToWrite() < kWriteAhead) {
        const int k = m_nextWrite++;
        // When post returns false, nothing more is queued and verification is not started from
        // here.
        if (!post(LoggerFrames::writePage(quint16(LoggerFrames::kFirmwarePage + k), m_image.block(k))))
            return;
        // Writes take steps 1 to last + 1 of 2 * (last + 1); with last 9, block 4 reports step 5
        // of 20.
        Q_EMIT progress(LoggerTexts::writingBlock(k), k + 1, 2 * (last + 1));
    }
    // Checking m_verifying means verify(0) starts only once, even if writeMore runs again after
    // the last block.
    if (isRunning() && m_nextWrite > last && m_verifying < 0) {
        disconnect(m_drain);
        verify(0);
    }
}

void FirmwareUpload::verify(int block)
{
    m_verifying = block;
    request(LoggerFrames::readPage(quint16(LoggerFrames::kFirmwarePage + block)));
}

void FirmwareUpload::onFrame(const QByteArray &frame)
{
    if (m_verifying < 0)
        return;
    const auto page = LoggerFrames::parsePage(frame);
    // A frame that is not a page, or that carries another block's address, is skipped and the
    // reply is still awaited.
    if (!page || !isReadBackAddress(page->address, m_verifying))
        return;
    const int last = m_image.lastBlock();
    // Verify steps continue after the writes; with last 9, block 0 is step 11 and block 9 is step
    // 20 of 20.
    Q_EMIT progress(LoggerTexts::verifyingBlock(m_verifying), last + 2 + m_verifying, 2 * (last + 1));
    if (page->data != m_image.block(m_verifying)) {
        // The failing block's index goes with the failure.
        fail(LoggerFailure::VerifyMismatch, m_verifying);
        return;
    }
    if (m_verifying < last) {
        verify(m_verifying + 1);
        return;
    }
    // This is cleared before the end frame, so later frames are ignored and a timeout from here on
    // reports Timeout rather than VerifyNoReply.
    m_verifying = -1;
    if (post(LoggerFrames::firmwareEnd()))
        succeed();
}

LoggerFailure FirmwareUpload::timeoutFailure() const
{
    return m_verifying >= 0 ? LoggerFailure::VerifyNoReply : LoggerFailure::Timeout;
}
