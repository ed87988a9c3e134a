#pragma once

// An event descriptor that wakes a transport thread out of its poll.
class SimWakeFd final
{
public:
    SimWakeFd();
    ~SimWakeFd();
    SimWakeFd(const SimWakeFd &) = delete;
    SimWakeFd &operator=(const SimWakeFd &) = delete;

    int fd() const { return m_fd; }
    void signal() const;
    void drain() const;

private:
    int m_fd = -1;
};
