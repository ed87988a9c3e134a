#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO for the tests of code that must never wait on one. Whoever still waits
// for the other end after the grace time is let go and caught() turns true, so
// that such code fails its test instead of hanging it: a waiting reader sees a
// writer come and go (an empty file), a waiting writer gets a reader that takes
// everything until the trap is destroyed. Destroy the trap after the code under
// test has closed the FIFO.
class FifoTrap final
{
public:
    enum class Waits { Reader, Writer };

    FifoTrap(const QString &path, Waits side, std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~FifoTrap();
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    bool caught() const { return m_caught.load(); }

private:
    void watch(Waits side, std::chrono::milliseconds grace);
    bool waitForStop(std::unique_lock<std::mutex> &lock, std::chrono::milliseconds time);

    const QString m_path;
    bool m_valid = false;
    std::atomic<bool> m_caught{false};
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_watcher;
};
