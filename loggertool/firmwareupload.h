#pragma once

#include "loggertool/firmwareimage.h"
#include "loggertool/loggerrequest.h"

// Writes a firmware image into the device's firmware pages, reads every block
// back and compares it, and then tells the device that the upload is complete.
// Blocks are written as fast as the connection takes them; each read-back
// waits for its reply. Where the device puts a read-back block is taken from
// the address its reply carries.
class FirmwareUpload final : public LoggerRequest
{
    Q_OBJECT

public:
    // image: as read from the file; the vector checksum is applied here.
    FirmwareUpload(LoggerConnection &connection, FirmwareImage image, QObject *parent = nullptr);

    int lastBlock() const { return m_image.lastBlock(); }
    const FirmwareImage &image() const { return m_image; }

    // The addresses at which a reply to a read of block k may carry it:
    // (k mod 256) * 256, k * 256 or the page's own address (400h + k) * 256.
    static bool isReadBackAddress(quint32 address, int block);

Q_SIGNALS:
    // step counts writes and verifies together, 0 to 2 * (lastBlock() + 1).
    void progress(const QString &text, int step, int steps);

protected:
    void begin() override;
    void onFrame(const QByteArray &frame) override;
    LoggerFailure timeoutFailure() const override;

private:
    void writeMore();
    void verify(int block);

    FirmwareImage m_image;
    int m_nextWrite = 0;
    int m_verifying = -1;
    QMetaObject::Connection m_drain;
};
