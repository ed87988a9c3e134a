#pragma once

#include <QString>

#include <atomic>
#include <functional>

class ReceiverSession;

// Reads the receiver's user-record memory into ReceiverSession::memoryImage: block by block
// (stopping at the first empty record, the rest then reads as FF), or in
// dump-read mode as two streamed passes that must agree. memoryImage changes only
// when the whole image was read.
class MemoryDownload final
{
public:
    MemoryDownload(ReceiverSession &rx, const std::atomic<bool> &cancel, std::function<void(int)> progress);

    // False on failure (message queued) or cancel (no message).
    bool run();

private:
    bool blocks(QString &data);
    bool dump(QString &data);
    // One pass of up to 5 tries; each try resumes at the first line not yet read.
    bool dumpPass(int pass, QString &text);
    // One 39-character line for address a; its data digits.
    bool readLine(int a, QString &digits);
    void failed();

    ReceiverSession &m_rx;
    const std::atomic<bool> &m_cancel;
    std::function<void(int)> m_progress;
};
