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
    CannotOpen,      // the file is missing, unreadable, too large or not a regular file
    NotRecord,       // a line that is neither blank nor a record (a stray character, a byte-order mark)
    BadRecord,       // not ":" followed by hexadecimal byte pairs of the length it gives
    BadChecksum,
    Overlap,         // a data byte given twice
    UnsupportedType, // a record type other than 00-05
    AfterEnd,        // a line after the end-of-file record
    NoEndRecord,     // the file ends without its end-of-file record
    NoData,          // no data byte in the firmware area at all
};

struct Result {
    std::optional<FirmwareImage> image; // set when problem is None
    Problem problem = Problem::None;
    int line = 0;   // 1-based line of the problem; 0 when it concerns the whole file
    QString detail; // CannotOpen: the file and the reason
    // Data bytes at or above the end of the firmware area belong to the device's
    // own area (its loader, configuration words a build carries along): they are
    // left out of the image and counted here.
    int leftOutBytes = 0;
    quint64 leftOutFrom = 0; // the lowest address left out
    // The text for the user, naming the line.
    QString message() const;
    // What was left out, for the user before the upload; empty when nothing was.
    QString leftOutMessage() const;
};

// Blank lines and blanks at the end of a line are allowed; any other line that
// is not a record, and anything after the end record, refuses the file.
// Extended segment (02) and extended linear (04) address records move the
// following data records; start address records (03, 05) carry nothing for the image.
Result read(QByteArrayView content);

// Reads the file at path. A FIFO, a device or a folder is refused at once,
// without waiting for it; so is a file far too large to be firmware.
Result readFile(const QString &path);

} // namespace IntelHexReader
