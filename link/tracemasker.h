#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Finds the receiver password in the bytes of a link as they pass, so that a
// trace can hide it: the data and checksum of a password write record and of
// its echo, and the data line that answers a read of the password block. It
// learns where the password lives from the identification block as it passes,
// so it needs no word from the session. Bytes may come in pieces of any size.
class TraceMasker final
{
public:
    // The records of the computer and the receiver's echoes and data lines.
    enum class Flow { Requests, Replies };

    // Sets mask[i] to 1 for every secret byte of this piece (mask is resized to
    // bytes.size(), zero elsewhere). True when any byte was marked.
    bool scan(Flow flow, QByteArrayView bytes, QByteArray &mask);

    // The password address learnt from the identification block; -1 before.
    int passwordAddress() const { return m_passwordAddress; }

private:
    // One record (":" + length, address, type + data + checksum) in one flow.
    struct RecordScan {
        enum class Phase { Idle, Header, Secret, ReadStart };
        Phase phase = Phase::Idle;
        QByteArray digits;
        int remaining = 0;
        char type = 0;
    };
    enum class Awaited { None, Identification, Password };

    bool scanRecord(Flow flow, char c);
    bool scanDataLine(char c);
    void headerDone(Flow flow, RecordScan &s);
    void readStartDone(const RecordScan &s);

    RecordScan m_scan[2];
    Awaited m_awaited = Awaited::None;
    bool m_inDataLine = false;
    QByteArray m_lineDigits;
    int m_passwordAddress = -1;
};
