/*
 * Reads one device memory page by sending a page request. It succeeds on the first page frame
 * whose address is the page number times kPageSize; any other frame is ignored and the request
 * keeps waiting.
 */
#include "cli/loggerpageread.h"

#include "link/loggerframes.h"

LoggerPageRead::LoggerPageRead(LoggerConnection &connection, quint16 page)
    : LoggerRequest(connection)
    , m_page(page)
{
}

void LoggerPageRead::begin()
{
    request(LoggerFrames::readPage(m_page));
}

void LoggerPageRead::onFrame(const QByteArray &frame)
{
    const auto page = LoggerFrames::parsePage(frame);
    if (!page || page->address != quint32(m_page) * LoggerFrames::kPageSize)
        return;
    m_data = page->data;
    succeed();
}
