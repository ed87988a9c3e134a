#pragma once

#include <QByteArrayView>
#include <QString>

// The live file of a link trace, appended to while the link runs. It cannot go
// through the safe writer, which replaces a file only once it is complete;
// instead every write is checked, so that a failure (a full disk) is known at
// the first byte that did not land. Opening appends to what the file holds.
class TraceFile final
{
public:
    TraceFile() = default;
    ~TraceFile();
    TraceFile(const TraceFile &) = delete;
    TraceFile &operator=(const TraceFile &) = delete;

    // Never waits: a FIFO that nothing reads from is refused with the reason.
    bool open(const QString &path);
    // Every byte or false with the reason in errorString().
    bool append(QByteArrayView bytes);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};
