#pragma once

#include "link/bytechannel.h"
#include "link/replytiming.h"

#include <QByteArray>
#include <QString>

class CancelFlag;
class KeepAlive;

// The three ways of sending one command record and checking the receiver's
// echo: the wake-up sequence on a serial line, the dump-read sequence on a
// serial line, and TCP (optionally wrapped for the logger device). Each sets
// lastError to the link's result code.
class RecordSender final
{
public:
    RecordSender(ByteChannel &channel, CancelFlag &cancel, const ReplyTiming &timing);

    bool wakeUp(const QString &record, int &lastError);
    bool dumpRead(const QString &record, int &lastError);
    bool tcp(const QString &record, bool passThrough, KeepAlive *keepAlive, int &lastError);

    // Attempts made by the last call (1 for a clean round trip).
    int attempts() const { return m_attempts; }

    // Bytes skipped before a ":" after which the wait for an echo gives up; the
    // reply deadline ends it sooner on a slow line.
    static constexpr int kMaxSkippedBytes = 4096;

private:
    enum class Reply { Complete, NoStart, Short, Cancelled, Lost };
    Reply receive(QByteArray &reply, int expected, bool dropWakeBytes);
    // Result code of a complete reply against what was sent.
    static int check(const QByteArray &reply, const QByteArray &echo, bool wakeUpMode);
    // Code of an incomplete reply; Cancelled gives 0 and ends the command.
    static int codeOf(Reply reply);

    ByteChannel &m_channel;
    CancelFlag &m_cancel;
    const ReplyTiming m_timing;
    int m_attempts = 0;
};
