/*
 * Writes the session's uploadImage, a hex text of the whole user-record memory, to the receiver.
 * The image is first checked for size and digits. Erase commands are then sent over the full
 * range, reporting progress 0 to 5. After that the image is written in pieces of kWriteBytes,
 * reporting progress 10 to 100, and writing stops once two records past the used ones are written.
 * A refused command queues a write-error message. A command cut short by the end of the session,
 * or a stop confirmed between records, returns false with no message.
 */
#include "protocol/memoryupload.h"

#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "protocol/receivercommands.h"
#include "protocol/receiversession.h"

#include <cmath>

namespace {

constexpr int kTransferError = 110;
constexpr int kWriteError = 114;
constexpr int kPieceDigits = 2 * ReceiverCommands::kWriteBytes;

// Only digits and uppercase A to F pass, so lowercase hex rejects the image.
bool isHexImage(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

} // namespace

MemoryUpload::MemoryUpload(ReceiverSession &rx, std::function<bool()> cancelPending, std::function<bool()> stopAsked,
                           std::function<void(int)> progress)
    : m_rx(rx)
    , m_cancelPending(std::move(cancelPending))
    , m_stopAsked(std::move(stopAsked))
    , m_progress(std::move(progress))
{
}

bool MemoryUpload::refused()
{
    m_rx.messages().add(m_rx.joined(kTransferError, kWriteError, QStringLiteral(" ")));
    return false;
}

MemoryUpload::Sent MemoryUpload::send(const QString &record)
{
    if (m_rx.link().sendCommand(record))
        return Sent::Accepted;
    // Only the end of the session cuts a record short; it is not sent again.
    return m_rx.link().cancel ? Sent::Stopped : Sent::Refused;
}

bool MemoryUpload::stopBetweenRecords()
{
    // stopAsked() is called only while a cancel is pending.
    return m_cancelPending() && m_stopAsked();
}

bool MemoryUpload::run()
{
    const ReceiverType &d = m_rx.receiverType;
    const QString &image = m_rx.uploadImage;
    const qsizetype length = image.size();
    m_progress(0);
    // An image of another size would write outside the user records.
    if (d.eraseBlock < 1 || length == 0 || length != 2 * qsizetype(d.memoryEnd - d.memoryStart + 1) || !isHexImage(image))
        return refused();

    int a = d.memoryStart;
    qsizetype e = 0;
    // At least one block is erased, and the last block may reach past the image's end.
    do {
        if (stopBetweenRecords())
            return false;
        const Sent sent = send(ReceiverCommands::eraseBlock(a));
        if (sent != Sent::Accepted)
            return sent == Sent::Stopped ? false : refused();
        e += 2 * d.eraseBlock;
        a += d.eraseBlock;
        // e / 2 bytes out of length / 2 scale to at most 5, so the whole erase maps to 0 to 5.
        m_progress(qBound(0, int(std::lround(double(e / 2) * 10 / double(length))), 5));
    } while (e < length);

    a = d.memoryStart;
    qsizetype q = 0;
    // usedEnd counts digits. Example: an 8-digit pattern and usedCount 3 give 40.
    const qsizetype usedEnd = d.emptyPattern.size() * (d.usedCount + 2);
    for (;;) {
        // A tail shorter than one piece is sent as a single shorter write, without a stop check.
        if (length - q < kPieceDigits) {
            if (length - q > 0) {
                const Sent sent = send(ReceiverCommands::writeData(a, image.mid(q)));
                if (sent != Sent::Accepted)
                    return sent == Sent::Stopped ? false : refused();
            }
            m_progress(100);
            return true;
        }
        if (stopBetweenRecords())
            return false;
        const Sent sent = send(ReceiverCommands::writeData(a, image.mid(q, kPieceDigits)));
        if (sent != Sent::Accepted)
            return sent == Sent::Stopped ? false : refused();
        // Example: halfway through the image reports 55.
        m_progress(int(std::lround(double(q) * 90 / double(length))) + 10);
        a += ReceiverCommands::kWriteBytes;
        q += kPieceDigits;
        // Once past the used records plus two, the rest of the memory is left as the erase left
        // it.
        if (q > usedEnd) {
            m_progress(100);
            return true;
        }
    }
}
