#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Binary frames of the Ethernet logger device on TCP port 5000: u16 LE total
// length (itself included), u16 LE command code, parameters.
namespace LoggerFrames {

enum Command : quint16 {
    ReadPage = 2,     // request; reply: page data
    WritePage = 3,
    SetClock = 4,
    State = 5,        // request and reply
    PassThrough = 6,  // bytes for the receiver's serial line
    EnableRx = 7,
    DisableRx = 8,
    EraseEvents = 9,
    Apply = 10,       // after a configuration or MAC write
    Diagnostic = 100, // reply: bytes shown as hexadecimal pairs
    UartBusy = 128,   // reply: the device's serial line is busy
    FirmwareEnd = 151,
};

constexpr int kHeaderSize = 4;
constexpr int kPageSize = 256;
constexpr int kPageReplySize = 264;
constexpr int kStateReplySize = 15;
constexpr int kEventRecordSize = 16;
constexpr int kEventsPerPage = kPageSize / kEventRecordSize;
constexpr int kFirstEventPage = 2;
constexpr int kMacPage = 1;
constexpr int kConfigPage = 0;
constexpr int kFirmwarePage = 0x400;

// A frame that carries only its header.
QByteArray bare(quint16 command);

QByteArray readPage(quint16 page);
// Data go to the start of the page; at most 256 bytes.
QByteArray writePage(quint16 page, QByteArrayView data);
// Year is the full year; the frame carries year - 2000.
QByteArray setClock(int seconds, int minutes, int hours, int day, int month, int year);
QByteArray state();
// The count byte limits the payload to 255 bytes; nullopt for a longer one.
std::optional<QByteArray> passThrough(QByteArrayView payload);
QByteArray enableRx();
QByteArray disableRx();
QByteArray eraseEvents();
QByteArray apply();
QByteArray firmwareEnd();

// Fields of a whole frame as cut from the stream.
quint16 frameLength(QByteArrayView frame);
quint16 frameCommand(QByteArrayView frame);

struct PageReply {
    quint32 address = 0; // byte address of the page (page * 256)
    QByteArray data;     // the 256 bytes
};
// nullopt unless the frame is a complete page reply.
std::optional<PageReply> parsePage(QByteArrayView frame);

struct StateReply {
    int recordCount = 0;
    // Device clock as the frame carries it; year is the full year.
    int seconds = 0, minutes = 0, hours = 0, day = 0, month = 0, year = 2000;
    QByteArray raw; // bytes 4-14 as received
};
std::optional<StateReply> parseState(QByteArrayView frame);

// Bytes 4 to the end of a diagnostic frame, each as two uppercase digits and a blank.
QString diagnosticText(QByteArrayView frame);

// Pages to read for a stored record count: ceiling(count / 16).
int eventPageCount(int recordCount);

} // namespace LoggerFrames
