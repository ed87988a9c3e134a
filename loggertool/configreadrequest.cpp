/*
 * Sends a read of the configuration page and succeeds on the first page answer for address 0,
 * keeping its bytes as a ConfigRecord.
 */
#include "loggertool/configreadrequest.h"

#include "link/loggerframes.h"

void ConfigReadRequest::begin()
{
    request(LoggerFrames::readPage(LoggerFrames::kConfigPage));
}

void ConfigReadRequest::onFrame(const QByteArray &frame)
{
    const auto page = LoggerFrames::parsePage(frame);
    if (!page || page->address != 0)
        return;
    m_config = *ConfigRecord::fromBytes(page->data);
    succeed();
}
