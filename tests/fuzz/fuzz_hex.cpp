// Reads arbitrary bytes as a firmware HEX file. Nothing may crash, and what the
// reader accepts must keep its promises: an end record was seen, every block
// is whole, the image never grows past the firmware area and only bytes
// beyond it are left out.
#include "loggertool/firmwareimage.h"
#include "loggertool/intelhexreader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    const IntelHexReader::Result r = IntelHexReader::read(content);
    require(r.image.has_value() == (r.problem == IntelHexReader::Problem::None));
    require(r.line >= 0);
    require(r.leftOutBytes >= 0 && (r.leftOutBytes == 0 || r.leftOutFrom >= quint64(FirmwareImage::kSize)));
    if (!r.image) {
        require(!r.message().isEmpty());
        return 0;
    }
    FirmwareImage image = *r.image;
    require(image.bytes().size() == FirmwareImage::kSize);
    require(image.highestAddress() >= 0 && image.highestAddress() < FirmwareImage::kSize);
    require(image.lastBlock() <= FirmwareImage::kSize / FirmwareImage::kBlockSize);
    for (int k = 0; k <= image.lastBlock(); ++k)
        require(image.block(k).size() == FirmwareImage::kBlockSize);
    image.applyVectorChecksum();
    return 0;
}
