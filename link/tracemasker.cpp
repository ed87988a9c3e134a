#include "link/tracemasker.h"

namespace {

constexpr int kHeaderDigits = 8;     // length, address, type
constexpr int kStartDigits = 4;      // the first address of a read
constexpr int kIdentificationAddress = 0x0F00;
constexpr int kPasswordWordDigit = 16; // the fifth word of the identification block

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Wake-up answers and online announcements may fall between the characters of
// a reply; they neither end nor belong to what is being read.
bool isInterjection(char c)
{
    return c == 'U' || c == 'R';
}

int hexValue(QByteArrayView digits)
{
    bool ok = false;
    const int value = digits.toByteArray().toInt(&ok, 16);
    return ok ? value : -1;
}

} // namespace

bool TraceMasker::scan(Flow flow, QByteArrayView bytes, QByteArray &mask)
{
    mask.fill('\0', bytes.size());
    bool any = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        bool secret = scanRecord(flow, c);
        if (flow == Flow::Replies && m_awaited != Awaited::None)
            secret = scanDataLine(c) || secret;
        if (secret) {
            mask[i] = 1;
            any = true;
        }
    }
    return any;
}

bool TraceMasker::scanRecord(Flow flow, char c)
{
    RecordScan &s = m_scan[flow == Flow::Requests ? 0 : 1];
    if (c == ':') {
        s.phase = RecordScan::Phase::Header;
        s.digits.clear();
        return false;
    }
    if (s.phase == RecordScan::Phase::Idle || isInterjection(c))
        return false;
    if (!isHex(c)) {
        s.phase = RecordScan::Phase::Idle;
        return false;
    }
    switch (s.phase) {
    case RecordScan::Phase::Idle:
        return false;
    case RecordScan::Phase::Header:
        s.digits.append(c);
        if (s.digits.size() == kHeaderDigits)
            headerDone(flow, s);
        return false;
    case RecordScan::Phase::Secret:
        if (--s.remaining <= 0)
            s.phase = RecordScan::Phase::Idle;
        return true;
    case RecordScan::Phase::ReadStart:
        s.digits.append(c);
        if (s.digits.size() == kStartDigits) {
            readStartDone(s);
            s.phase = RecordScan::Phase::Idle;
        }
        return false;
    }
    return false;
}

void TraceMasker::headerDone(Flow flow, RecordScan &s)
{
    const int length = hexValue(QByteArrayView(s.digits).first(2));
    const QByteArray type = s.digits.mid(6, 2).toUpper();
    // A new request ends whatever reply the last one was waiting for.
    if (flow == Flow::Requests) {
        m_awaited = Awaited::None;
        m_inDataLine = false;
    }
    s.digits.clear();
    if (type == "0A") {
        // The password write: its data and the checksum, which gives the data away.
        s.phase = RecordScan::Phase::Secret;
        s.remaining = 2 * length + 2;
        return;
    }
    if (flow == Flow::Requests && length == 5 && (type == "01" || type == "09")) {
        s.phase = RecordScan::Phase::ReadStart;
        s.type = type.at(1);
        return;
    }
    s.phase = RecordScan::Phase::Idle;
}

void TraceMasker::readStartDone(const RecordScan &s)
{
    const int start = hexValue(s.digits);
    if (s.type == '1' && start == kIdentificationAddress)
        m_awaited = Awaited::Identification;
    else if (s.type == '9' && m_passwordAddress >= 0 && start == m_passwordAddress)
        m_awaited = Awaited::Password;
}

bool TraceMasker::scanDataLine(char c)
{
    // A data line is "AAAA=" + the data digits + CR LF; the echo before it has no "=".
    if (!m_inDataLine) {
        if (c == '=') {
            m_inDataLine = true;
            m_lineDigits.clear();
        }
        return false;
    }
    if (isHex(c)) {
        if (m_awaited == Awaited::Identification)
            m_lineDigits.append(c);
        return m_awaited == Awaited::Password;
    }
    if (isInterjection(c))
        return false;
    if (m_awaited == Awaited::Identification && m_lineDigits.size() >= kPasswordWordDigit + 4)
        m_passwordAddress = hexValue(QByteArrayView(m_lineDigits).sliced(kPasswordWordDigit, 4));
    m_inDataLine = false;
    m_awaited = Awaited::None;
    return false;
}
