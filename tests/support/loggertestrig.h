#pragma once

// Shared pieces of the logger tool's tests: HEX records with their checksums,
// and simulated devices on their own loopback address with free ports.

#include "loggertool/loggersession.h"
#include "sim/simloggerstation.h"

#include <QByteArray>
#include <QUdpSocket>

namespace LoggerTest {

// One Intel HEX record line with its checksum, in upper case.
inline QByteArray hexRecord(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes += char(data.size());
    bytes += char((address >> 8) & 0xFF);
    bytes += char(address & 0xFF);
    bytes += char(type);
    bytes += data;
    quint8 sum = 0;
    for (const char b : bytes)
        sum = quint8(sum + quint8(b));
    bytes += char(quint8(0u - sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// A UDP port nobody uses now, so that tests running side by side never share discovery.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.localPort();
}

inline SimLoggerStation::Options stationAt(const char *address,
                                           SimLoggerMemory::ReadBack readBack = SimLoggerMemory::ReadBack::BlockModulo)
{
    SimLoggerStation::Options o;
    o.address = QHostAddress(QString::fromLatin1(address));
    o.tcpPort = 0;
    o.discoveryPort = freeUdpPort();
    o.readBack = readBack;
    return o;
}

// Short deadlines; the search after a configuration write follows at once.
inline LoggerSession::Options sessionFor(const SimLoggerStation &station)
{
    LoggerSession::Options o;
    o.broadcast = station.address().toString();
    o.discoveryPort = station.discoveryPort();
    o.devicePort = station.tcpPort();
    o.replyTimeoutMs = 1500;
    o.connectTimeoutMs = 2000;
    o.researchDelayMs = 50;
    return o;
}

} // namespace LoggerTest
