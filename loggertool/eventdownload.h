#pragma once

#include "link/eventmemoryreader.h"
#include "loggertool/loggerrequest.h"

#include <QStringList>

// Reads the device's event memory, page after page, optionally after erasing
// it. The records read so far stay readable after a failure, but only a
// download that succeeded holds the whole memory.
class EventDownload final : public LoggerRequest
{
    Q_OBJECT

public:
    using LoggerRequest::LoggerRequest;

    void setEraseFirst(bool erase) { m_eraseFirst = erase; }
    int recordCount() const { return m_reader.recordCount(); }
    const QList<EventRecord> &records() const { return m_reader.records(); }
    bool isComplete() const { return !isRunning() && failure() == LoggerFailure::None; }
    // The event lines of the records read.
    QStringList lines() const;

Q_SIGNALS:
    // The state arrived: pages 2 to lastPage will be read.
    void counted(int records, int lastPage);
    void pageRead(int page);

protected:
    void begin() override;
    void onFrame(const QByteArray &frame) override;

private:
    EventMemoryReader m_reader;
    bool m_eraseFirst = false;
};
