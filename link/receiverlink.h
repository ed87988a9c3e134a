#pragma once

#include "link/cancelflag.h"
#include "link/icmpping.h"
#include "link/messagequeue.h"
#include "link/replytiming.h"

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <memory>

class ByteChannel;
class KeepAlive;
class SerialChannel;
class TcpChannel;

// The byte link to one receiver: a serial port (wake-up or dump-read mode) or
// TCP, plain or through the Ethernet logger device. It sends one command record
// at a time, checks the echo and reads the data that follow.
//
// Every call blocks its thread until the reply, its time-out or Cancel; use it
// from one thread at a time (the transfer worker), never from the interface
// thread. Cancel and wakeWaiters() may be called from any thread. Messages for
// the user go to Messages; nothing is shown here.
class ReceiverLink final
{
public:
    static constexpr int kSerialCharTimeoutMs = 500;
    static constexpr int kTcpCharTimeoutMs = 3000;
    static constexpr int kSettleMs = 1000;
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kKeepAliveMs = 6000;
    static constexpr int kEnableRxPauseMs = 100;
    static constexpr int kDefaultLoggerPort = 5000;

    ReceiverLink();
    ~ReceiverLink();
    Q_DISABLE_COPY_MOVE(ReceiverLink)

    // Settings; change them only while the link is closed.
    quint32 connectionType = 0; // 0 serial port, 1 TCP
    int portNumber = 1;
    int baudRate = 9600;
    QString ipAddress = QStringLiteral("192.168.1.1");
    QString ipPort = QStringLiteral("10001");
    bool dumpRead = false;
    // The TCP port at which the peer is the logger device and records travel in
    // pass-through frames.
    int loggerPort = kDefaultLoggerPort;
    // The character time-out in ms; 0 takes the link's own (500 ms serial, 3000 ms
    // TCP). Tests shorten it to meet silent or babbling receivers quickly.
    int charTimeoutOverrideMs = 0;

    // Set by the Cancel button of the info window; ends a wait for an echo at once.
    CancelFlag cancel;
    MessageQueue messages;
    // "COM n:speed" or "IP address:port"; set when the link opens and by updateConnectionText.
    QString connectionText;

    bool open();
    void close();
    // Sends a record (":" ... without checksum) and checks the echo; LastError tells why it failed.
    bool sendCommand(const QString &record);
    // Exactly n characters that follow a read record; empty text on a time-out.
    bool readData(int n, QString &text);
    // A byte that has arrived, without waiting.
    bool takeUnsolicitedByte(quint8 &b);
    // Rebuilds connectionText from the settings.
    void updateConnectionText();

    // Blocks until takeUnsolicitedByte would give a byte, the deadline passes, wakeWaiters()
    // is called or the link is lost. True when a byte waits.
    bool waitForInput(const QDeadlineTimer &deadline);
    void wakeWaiters() { cancel.wake(); }
    void stopKeepAlive();

    bool isConnected() const;
    int lastError() const { return m_lastError.load(); }
    bool isPassThrough() const;
    int charTimeoutMs() const;
    // The character time-out and the transfer time of a character on this link.
    ReplyTiming replyTiming() const;
    // What the last TCP open could do about the ping.
    IcmpPing::Method lastPingMethod() const { return m_pingMethod; }

    // Traffic counters of the open link, for measurements.
    struct Counters {
        quint64 commands = 0;
        quint64 attempts = 0;
        quint64 bytesOut = 0;
        quint64 bytesIn = 0;
    };
    Counters counters() const;
    void resetCounters();

private:
    bool openSerial();
    bool openTcp();
    // Closes a link whose device or peer went away; reports an error close.
    void dropIfLost();
    void sendKeepAlive();

    std::unique_ptr<SerialChannel> m_serial;
    std::unique_ptr<TcpChannel> m_tcp;
    std::unique_ptr<KeepAlive> m_keepAlive;
    ByteChannel *m_channel = nullptr;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_lastError{0};
    IcmpPing::Method m_pingMethod = IcmpPing::Method::None;
    bool m_passThrough = false;
    Counters m_counters;     // bytes of links already closed included
    Counters m_channelBase;  // channel bytes before the last reset
};
