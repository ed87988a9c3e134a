/*
 * Reads the receiver's user-record memory as hex text and stores it in the session's memoryImage
 * only when the whole read succeeds. The link's dumpRead flag chooses the mode. Block mode reads
 * the memory block by block, with tries per block, and ends early at the first all-FF record,
 * filling the rest with F. Dump mode sends one streamed read and parses 39-character lines, each
 * of a four-digit address, a separator, up to 32 data digits and CR LF. Dump mode reads the memory
 * twice and requires both passes to match. Failures queue a read-error message, while a cancel
 * queues none.
 */
#include "protocol/memorydownload.h"

#include "link/commandrecord.h"
#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "protocol/receivercommands.h"
#include "protocol/receiversession.h"

#include <cmath>

namespace {

constexpr int kTransferError = 110;
constexpr int kReadError = 118;
constexpr int kDumpTries = 5;
constexpr int kLineLength = 39;

bool allFF(const QString &data, qsizetype from, qsizetype length)
{
    // The caller keeps from + length within data.
    for (qsizetype i = from; i < from + length; ++i) {
        if (data.at(i) != QLatin1Char('F') && data.at(i) != QLatin1Char('f'))
            return false;
    }
    return true;
}

int percent(double done, double whole, int scale)
{
    // Example: percent(5, 10, 100) gives 50. A whole of zero or less, as when memoryStart equals
    // memoryEnd, counts as complete.
    if (whole <= 0)
        return scale;
    return qBound(0, int(std::lround(done * scale / whole)), scale);
}

} // namespace

MemoryDownload::MemoryDownload(ReceiverSession &rx, const std::atomic<bool> &cancel, std::function<void(int)> progress)
    : m_rx(rx)
    , m_cancel(cancel)
    , m_progress(std::move(progress))
{
}

void MemoryDownload::failed()
{
    m_rx.messages().add(m_rx.joined(kTransferError, kReadError, QStringLiteral(" ")));
}

bool MemoryDownload::run()
{
    m_progress(0);
    QString data;
    const bool ok = m_rx.link().dumpRead ? dump(data) : blocks(data);
    if (ok)
        m_rx.memoryImage = data;
    return ok;
}

bool MemoryDownload::blocks(QString &data)
{
    const ReceiverType &d = m_rx.receiverType;
    // emptyPattern holds hex digits, so an 8-digit pattern means 4-byte records. A size of 0 turns
    // off the empty-record scan.
    const int recordBytes = int(d.emptyPattern.size() / 2);
    int a = d.memoryStart;
    int r = d.memoryStart;
    while (!m_cancel) {
        // Example: 10 bytes left before memoryEnd gives a final block of 10 bytes.
        const int n = d.memoryEnd - a + 1 >= ReceiverCommands::kBlockBytes ? ReceiverCommands::kBlockBytes : d.memoryEnd - a + 1;
        QString hex;
        // Cancel stops the tries of a block that fails, not the read on its way.
        if (!m_rx.readBlock(QLatin1Char('9'), a, n, hex, &m_cancel)) {
            // A cancel ends the read without queuing a message.
            if (!m_cancel)
                failed();
            return false;
        }
        data += hex;
        // dataEnd is the address just past the last byte read so far.
        const int dataEnd = d.memoryStart + int(data.size() / 2);
        // A record that ends exactly at the end of the data waits for the next block.
        while (recordBytes > 0 && r + recordBytes < dataEnd) {
            if (allFF(data, 2 * (r - d.memoryStart), 2 * recordBytes)) {
                // Example: memoryStart 0 and an empty record at 24 keep 48 digits, then add F
                // digits up to memoryEnd. The image always has 2 * (memoryEnd - memoryStart + 1)
                // digits.
                data.truncate(2 * (r - d.memoryStart));
                data += QString(2 * (d.memoryEnd - r + 1), QLatin1Char('F'));
                m_progress(100);
                return true;
            }
            r += recordBytes;
        }
        // The next block starts a full block further on, so once past memoryEnd the image is
        // complete.
        a += ReceiverCommands::kBlockBytes;
        m_progress(percent(a - d.memoryStart, d.memoryEnd - d.memoryStart, 100));
        if (a > d.memoryEnd)
            return true;
    }
    // Only a cancel leaves the loop here.
    return false;
}

bool MemoryDownload::readLine(int a, QString &digits)
{
    ReceiverLink &link = m_rx.link();
    const int n = qMin(ReceiverCommands::kBlockBytes, m_rx.receiverType.memoryEnd - a + 1);
    const int length = 2 * n + 7;
    QString line;
    if (!link.readData(length, line))
        return false;
    // The last line of a memory that is no multiple of 16 bytes may come short
    // or full; take either.
    if (n < ReceiverCommands::kBlockBytes && line.mid(2 * n + 5, 2) != QStringLiteral("\r\n")) {
        QString rest;
        if (!link.readData(kLineLength - length, rest))
            return false;
        line += rest;
    }
    // A full line ends its data at 37. A short line ends it at 2n + 5.
    const int end = line.size() == kLineLength ? kLineLength - 2 : 2 * n + 5;
    if (line.mid(end, 2) != QStringLiteral("\r\n") || line.left(4) != CommandRecord::hex(a, 4))
        return false;
    // From a full line given for a short block, only the first 2n digits are kept.
    digits = line.mid(5, 2 * n);
    return true;
}

bool MemoryDownload::dumpPass(int pass, QString &text)
{
    const ReceiverType &d = m_rx.receiverType;
    int a = d.memoryStart;
    text.clear();
    // Digits of lines already read stay in text, and a failed line leads to a new dump command
    // from its address. The five tries serve the whole pass, not each line.
    for (int attempt = 0; attempt < kDumpTries; ++attempt) {
        if (m_cancel)
            return false;
        bool lineOk = m_rx.link().sendCommand(ReceiverCommands::dumpRead(a, d.memoryEnd));
        while (lineOk && a <= d.memoryEnd) {
            if (m_cancel)
                return false;
            QString digits;
            lineOk = readLine(a, digits);
            if (lineOk) {
                text += digits;
                a += ReceiverCommands::kBlockBytes;
            }
            // Pass 1 reports 0 to 50 and pass 2 reports 50 to 100. For example, halfway through
            // pass 2 gives 75.
            m_progress(percent(a - d.memoryStart, d.memoryEnd - d.memoryStart, 50) + (pass == 2 ? 50 : 0));
        }
        if (a > d.memoryEnd)
            return true;
    }
    return false;
}

bool MemoryDownload::dump(QString &data)
{
    QString second;
    // A mismatch between the passes is reported like a failed read. data already holds pass 1, but
    // run() stores nothing on false.
    if (!dumpPass(1, data) || !dumpPass(2, second) || second != data) {
        if (!m_cancel)
            failed();
        return false;
    }
    return true;
}
