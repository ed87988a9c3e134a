#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>

// A thin blocking wrapper around one serial port: raw 8N1 bytes without
// handshake, a byte count, per-direction purges and the DTR and RTS lines.
// The port is held exclusively while the object lives.
class SerialPort final
{
public:
    // Opens port `number` (see SerialPortMap) at `speed` bit/s.
    // Throws SerialPortError when the port is missing, busy or not a tty.
    SerialPort(int number, int speed);
    ~SerialPort();
    Q_DISABLE_COPY_MOVE(SerialPort)

    // One byte; waits at most 1100 ms when none is waiting. False on time-out or failure.
    bool readByte(quint8 &b);
    // A byte that has already arrived, without waiting.
    bool takeByte(quint8 &b);
    bool writeByte(quint8 b);
    // All bytes within the write time-out (2 ms per byte + 100 ms).
    bool write(QByteArrayView bytes);
    // Received bytes waiting to be read; never blocks.
    quint32 bytesWaiting();
    void purgeInput();
    void purgeOutput();
    // Line signals; a device without them (a pseudo-terminal) ignores the call.
    bool setDtr(bool on);
    bool setRts(bool on);

    enum class Wait { Readable, TimedOut, Woken, Lost };
    // Blocks until a byte waits, the deadline passes, wakeFd turns readable
    // (not drained here) or the device goes away.
    Wait waitReadable(const QDeadlineTimer &deadline, int wakeFd = -1);

    // The device went away (hang-up or I/O error); every further call fails.
    bool lost() const { return m_lost.load(); }
    QString devicePath() const { return m_path; }
    // Sees every piece read from the driver, on the thread that reads.
    void setReceiveObserver(std::function<void(QByteArrayView)> observer) { m_observer = std::move(observer); }

private:
    bool fill();
    bool setLine(int bit, bool on);

    int m_fd = -1;
    QString m_path;
    QByteArray m_pending; // read from the driver, not yet taken
    qsizetype m_head = 0;
    std::atomic<bool> m_lost{false};
    std::function<void(QByteArrayView)> m_observer;
};

// True when port `number` can be opened now; a port held by another program counts as absent.
bool portExists(int number);
