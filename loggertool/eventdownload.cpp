/*
 * Feeds each frame of the link to an EventMemoryReader. begin optionally posts an erase, then
 * sends the reader's first request. After each frame it signals progress, requests the next page,
 * or succeeds.
 */
#include "loggertool/eventdownload.h"

#include "link/loggerframes.h"
#include "loggertool/eventline.h"

void EventDownload::begin()
{
    m_reader.start();
    if (m_eraseFirst && !post(LoggerFrames::eraseEvents()))
        return;
    request(m_reader.request());
}

void EventDownload::onFrame(const QByteArray &frame)
{
    const int pending = m_reader.pendingPage();
    const EventMemoryReader::Step step = m_reader.onFrame(frame);
    // A pending page below 0 means the frame answered the state request. The counts are reported
    // once; for example, three pages end at page 2 + 3 - 1 = 4.
    if (pending < 0 && (step == EventMemoryReader::Step::Done || m_reader.pendingPage() >= 0))
        Q_EMIT counted(m_reader.recordCount(), LoggerFrames::kFirstEventPage + m_reader.pageCount() - 1);
    // A page counts as read once the reader moves on to another page or finishes.
    if (pending >= 0 && (step == EventMemoryReader::Step::Done || m_reader.pendingPage() != pending))
        Q_EMIT pageRead(pending);
    if (step == EventMemoryReader::Step::Done)
        succeed();
    else if (m_reader.pendingPage() != pending)
        request(m_reader.request());
}

QStringList EventDownload::lines() const
{
    QStringList out;
    out.reserve(m_reader.records().size());
    int number = 0;
    for (const EventRecord &record : m_reader.records())
        out << EventLine::format(++number, record);
    return out;
}
