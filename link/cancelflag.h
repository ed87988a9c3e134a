#pragma once

#include <QtGlobal>

#include <atomic>

// The link's Cancel flag. Setting it also wakes every wait of the link at once,
// so a cancelled operation does not sit out its time-out. wake() interrupts the
// waits without cancelling (a listener being told to stop).
class CancelFlag final
{
public:
    CancelFlag();
    ~CancelFlag();
    Q_DISABLE_COPY_MOVE(CancelFlag)

    CancelFlag &operator=(bool on);
    operator bool() const { return m_on.load(); }

    void wake();
    // Readable while a wake is pending; waits poll it beside their device.
    int fd() const { return m_fd; }
    // Consumes a pending wake.
    void drain();
    // A fixed pause of the protocol; false when Cancel ended it early.
    bool pause(int ms);

private:
    std::atomic<bool> m_on{false};
    int m_fd = -1;
};
