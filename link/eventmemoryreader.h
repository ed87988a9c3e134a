#pragma once

#include "link/eventrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Reads the logger device's event memory: ask the state, then pages 2 to
// n + 1 one after the other, n = ceiling(count / 16). The caller sends the
// frames that request() gives and feeds back every frame it receives.
class EventMemoryReader final
{
public:
    enum class Step {
        SendRequest, // send request() and wait for the reply
        Done,        // every valid record is in records()
    };

    // Starts over: the first request is the state frame.
    void start();
    Step step() const { return m_step; }
    QByteArray request() const;

    // Takes one received frame; frames that do not answer the pending request
    // (other commands, a page at another address) are ignored. Returns the step after it.
    Step onFrame(QByteArrayView frame);

    int recordCount() const { return m_count; }
    int pageCount() const;
    // Page of the pending request, or -1 while the state is awaited.
    int pendingPage() const { return m_nextPage; }
    const QList<EventRecord> &records() const { return m_records; }

private:
    Step m_step = Step::Done;
    int m_count = 0;
    int m_nextPage = -1;
    QList<EventRecord> m_records;
};
