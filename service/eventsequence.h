#pragma once

#include <QString>

#include <optional>

// The sequence number of a receiver's events, kept across restarts: the file
// holds a mark that no number given out so far has reached. A new mark, a
// block further on, is written before a number would reach the old one, so a
// restart (even after SIGKILL) continues above every number ever sent and only
// the file write per block costs time. reserve() writes that mark ahead of
// need, where the write holds no event back. Numbers after a restart may skip.
class EventSequence final
{
public:
    static constexpr quint64 kBlock = 1000;

    explicit EventSequence(const QString &path);

    // Reads the mark; a missing file starts at 1. The reason when the file
    // cannot be read or does not hold a number.
    std::optional<QString> load();
    // The next number. When the mark cannot be moved on, the reason goes to
    // error and the number is given all the same: events keep flowing, and the
    // mark is tried again at the next number.
    quint64 next(QString *error = nullptr);
    // Moves the mark a block on once less than half a block is left, so that
    // next() finds it written: at the start and after an event was handed on.
    // The reason when it cannot be written (next() tries again when it must).
    std::optional<QString> reserve();

    QString path() const { return m_path; }

private:
    std::optional<QString> moveMark();

    QString m_path;
    quint64 m_next = 1;
    quint64 m_mark = 1; // numbers below it may be given out
};
