#pragma once

#include <QDeadlineTimer>

#include <algorithm>

// How long the link waits for the receiver: each character within the
// character time-out, and a whole reply within a deadline counted from the
// send. Stray bytes (a transmitter held down makes the receiver send "R" again
// and again) restart the character time-out but never move the reply deadline.
struct ReplyTiming {
    // Character time-outs a reply may take beyond its own transfer time.
    static constexpr int kReplyTimeouts = 2;

    int charTimeoutMs = 500;
    int msPerChar = 1; // transfer time of one character on the line

    // The deadline of a reply of `chars` characters whose command has just been sent.
    QDeadlineTimer replyDeadline(int chars) const
    {
        return QDeadlineTimer(qint64(kReplyTimeouts) * charTimeoutMs + qint64(std::max(chars, 0)) * msPerChar);
    }

    // The wait for the next character: the character time-out, cut short by the reply deadline.
    QDeadlineTimer nextChar(const QDeadlineTimer &reply) const
    {
        const QDeadlineTimer own(charTimeoutMs);
        return own.deadlineNSecs() < reply.deadlineNSecs() ? own : reply;
    }
};
