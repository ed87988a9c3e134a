/*
 * Drives the event-memory download as a small state machine. m_nextPage is −1 while the state
 * reply is awaited; after that it names the page whose reply is expected.
 */
#include "link/eventmemoryreader.h"

#include "link/loggerframes.h"

void EventMemoryReader::start()
{
    m_step = Step::SendRequest;
    m_count = 0;
    m_nextPage = -1;
    m_records.clear();
}

QByteArray EventMemoryReader::request() const
{
    if (m_step == Step::Done)
        return {};
    return m_nextPage < 0 ? LoggerFrames::state() : LoggerFrames::readPage(quint16(m_nextPage));
}

int EventMemoryReader::pageCount() const
{
    return LoggerFrames::eventPageCount(m_count);
}

EventMemoryReader::Step EventMemoryReader::onFrame(QByteArrayView frame)
{
    if (m_step == Step::Done)
        return m_step;
    if (m_nextPage < 0) {
        const auto state = LoggerFrames::parseState(frame);
        if (!state)
            return m_step;
        m_count = state->recordCount;
        // An empty memory finishes at once without requesting any page.
        if (m_count == 0) {
            m_step = Step::Done;
            return m_step;
        }
        m_records.reserve(m_count);
        m_nextPage = LoggerFrames::kFirstEventPage;
        return m_step;
    }
    const auto page = LoggerFrames::parsePage(frame);
    // A page whose address is not m_nextPage × kPageSize is a stale or foreign reply and leaves
    // the step unchanged.
    if (!page || page->address != quint32(m_nextPage) * LoggerFrames::kPageSize)
        return m_step;
    // With a count of 20, the first page gives 16 records and the next only 4; the loop stops at
    // the count, so unused slots of the last page are never decoded.
    for (int i = 0; i < LoggerFrames::kEventsPerPage && m_records.size() < m_count; ++i) {
        const auto record = EventRecord::fromBytes(QByteArrayView(page->data).sliced(i * EventRecord::kSize, EventRecord::kSize));
        m_records.append(*record);
    }
    if (m_records.size() >= m_count)
        m_step = Step::Done;
    else
        ++m_nextPage;
    return m_step;
}
