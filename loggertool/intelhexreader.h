#pragma once

#include "loggertool/firmwareimage.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads a firmware image from an Intel HEX file. Every line is checked before
// the image is used: a file that is not exactly right is refused whole, with
// the number of the line at fault, so nothing of it ever reaches a device.
namespace IntelHexReader {

enum class Problem {
    None,
    BadRecord,       // not ":" followed by hexadecimal byte pairs of the length it gives
    BadChecksum,
    OutsideDevice,   // a data byte at or above the end of the firmware area
    Overlap,         // a data byte given twice
    UnsupportedType, // a record type other than 00-05
    NoEndRecord,     // the file ends without its end-of-file record
    NoData,          // no data byte at all
};

struct Result {
    std::optional<FirmwareImage> image; // set when problem is None
    Problem problem = Problem::None;
    int line = 0; // 1-based line of the problem; 0 when it concerns the whole file
    // The text for the user, naming the line.
    QString message() const;
};

// Lines that do not start with ":" are skipped; reading stops at the end record.
// Extended segment (02) and extended linear (04) address records move the
// following data records; start address records (03, 05) carry nothing for the image.
Result read(QByteArrayView content);

} // namespace IntelHexReader
