#pragma once

#include <QString>

#include <functional>

class ReceiverSession;

// Writes ReceiverSession::uploadImage into the receiver: erases the user memory block by
// block, then writes 32-byte pieces from memoryStart until the used records (plus
// two) are covered; the unused tail stays erased.
class MemoryUpload final
{
public:
    // cancelPending: Cancel was pressed; it is looked at between records, never
    // in the middle of one. stopAsked: ask whether to stop; false means go on
    // (the caller has cleared the cancel by then).
    MemoryUpload(ReceiverSession &rx, std::function<bool()> cancelPending, std::function<bool()> stopAsked,
                 std::function<void(int)> progress);

    bool run();

private:
    enum class Sent { Accepted, Refused, Stopped };
    // Sends one record and waits for its answer; each record is sent once.
    Sent send(const QString &record);
    // Asks when Cancel was pressed between records; true to stop.
    bool stopBetweenRecords();
    bool refused();

    ReceiverSession &m_rx;
    std::function<bool()> m_cancelPending;
    std::function<bool()> m_stopAsked;
    std::function<void(int)> m_progress;
};
