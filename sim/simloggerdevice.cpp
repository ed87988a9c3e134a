/*
 * Simulates the logger device's framed stream. hostData buffers the host's bytes and splits them
 * into length-prefixed frames. handleFrame answers page and state requests, passes code-6 payloads
 * toward the receiver's line, and tracks the rx-enabled flag.
 */
#include "sim/simloggerdevice.h"

#include <QDateTime>

namespace {

int u16(const QByteArray &b, int at)
{
    // Reads a 16-bit little-endian value.
    return quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8);
}

} // namespace

QByteArray SimLoggerDevice::frame(int code, const QByteArray &parameters)
{
    // The length counts the 4-byte header itself. For 3 parameter bytes the frame begins 07 00,
    // followed by the code's low byte, then its high byte.
    const int length = 4 + int(parameters.size());
    QByteArray f;
    f.append(char(length & 0xFF));
    f.append(char((length >> 8) & 0xFF));
    f.append(char(code & 0xFF));
    f.append(char((code >> 8) & 0xFF));
    f.append(parameters);
    return f;
}

QByteArray SimLoggerDevice::diagnosticFrame(const QByteArray &bytes)
{
    return frame(100, bytes);
}

SimLoggerDevice::Output SimLoggerDevice::hostData(const QByteArray &bytes)
{
    Output out;
    m_buffer.append(bytes);
    while (m_buffer.size() >= 2) {
        const int length = u16(m_buffer, 0);
        // A length below the header size or above kMaxFrame cannot be resynchronised, so the whole
        // buffer is dropped and an error is reported.
        if (length < 4 || length > kMaxFrame) {
            m_buffer.clear();
            out.error = true;
            return out;
        }
        // Waits for more data while a frame is still incomplete.
        if (m_buffer.size() < length)
            break;
        handleFrame(m_buffer.left(length), out);
        m_buffer.remove(0, length);
    }
    return out;
}

void SimLoggerDevice::handleFrame(const QByteArray &f, Output &out)
{
    const int code = u16(f, 2);
    switch (code) {
    // The reply carries a 0 byte, the page number as two bytes, 256 bytes of 0xFF, and a closing
    // 0.
    case 2: { // read page: the device keeps no events, every page reads erased
        if (f.size() < 8)
            return;
        const int page = u16(f, 6);
        QByteArray p;
        p.append('\0');
        p.append(char(page & 0xFF));
        p.append(char((page >> 8) & 0xFF));
        p.append(QByteArray(256, char(0xFF)));
        p.append('\0');
        out.toHost += frame(2, p);
        return;
    }
    case 5: { // state: no stored events, the device clock
        const QDateTime now = QDateTime::currentDateTime();
        QByteArray p(2, '\0');
        p.append(2, '\0');
        p.append(char(now.time().second()));
        p.append(char(now.time().minute()));
        p.append(char(now.time().hour()));
        p.append(char(now.date().day()));
        p.append(char(now.date().month()));
        p.append(char(now.date().year() - 2000));
        p.append('\0');
        out.toHost += frame(5, p);
        return;
    }
    case 6: {
        if (f.size() < 5)
            return;
        // Byte 4 gives the payload count, clamped to the bytes actually present in the frame.
        const int n = qMin(int(quint8(f.at(4))), int(f.size()) - 5);
        out.toLine += f.mid(5, n);
        ++m_passThrough;
        return;
    }
    case 7:
        m_rxEnabled = true;
        return;
    case 8:
        m_rxEnabled = false;
        return;
    default:
        return;
    }
}

void SimLoggerDevice::reset()
{
    m_buffer.clear();
    m_rxEnabled = false;
    m_passThrough = 0;
}
