#pragma once

#include <QString>

#include <atomic>
#include <functional>

class TRx;

// Reads the receiver's user-record memory into TRx::MemData: block by block
// (stopping at the first empty record, the rest then reads as FF), or in
// dump-read mode as two streamed passes that must agree. MemData changes only
// when the whole image was read.
class MemoryDownload final
{
public:
    MemoryDownload(TRx &rx, const std::atomic<bool> &cancel, std::function<void(int)> progress);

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

    TRx &m_rx;
    const std::atomic<bool> &m_cancel;
    std::function<void(int)> m_progress;
};
