#pragma once

#include "sim/simpreset.h"

#include <QByteArray>
#include <QString>

// The 64 KiB memory of a simulated receiver, laid out as its identification
// block at 0F00 says, with the rules by which records may change it.
class SimMemory final
{
public:
    static constexpr int kSize = 0x10000;
    static constexpr int kIdBlock = 0x0F00;

    explicit SimMemory(const SimPreset &preset);

    const SimPreset &preset() const { return m_preset; }
    // Empty when the range leaves the memory.
    QByteArray read(int address, int length) const;
    // Any bytes anywhere, for tests; ignored when the range leaves the memory.
    void write(int address, const QByteArray &bytes);

    // A type 00 write: only inside the user records; in flash mode bits can only be cleared.
    bool writeUser(int address, const QByteArray &bytes, bool flash);
    // A type 04 erase of eraseBlock bytes from an address inside the user records.
    bool erase(int address);
    // A type 0A write: exactly the 16 bytes of the password field.
    bool writePassword(int address, const QByteArray &bytes);

    QString password() const;
    void setPassword(const QString &password);
    QByteArray eventBlock() const;
    void setEventBlock(const QByteArray &block);
    void setRelays(quint8 relays);
    quint8 relayMask() const;

private:
    void writeText(int address, const QString &text, char fill);

    SimPreset m_preset;
    QByteArray m_bytes;
};
