/*
 * Reads a data file of names through DataFile and turns its error or warning into the tool's own
 * texts. On an error, only the message is returned; otherwise the records and any warning are
 * returned.
 */
#include "loggertool/namefile.h"

#include "loggertool/loggertexts.h"
#include "model/datafile.h"

namespace NameFile {

namespace {

QString textOf(const UserMessage &message)
{
    // A non-empty detail marks the Rx.def variant of the entries that have one.
    const bool aboutRxDef = !message.detail.isEmpty();
    switch (message.entry) {
    case 80:
        return aboutRxDef ? LoggerTexts::rxDefMissing() : LoggerTexts::cannotOpenFile();
    case 81:
        return LoggerTexts::badImageLength();
    case 82:
        return aboutRxDef ? LoggerTexts::rxDefBroken() : LoggerTexts::badFileFormat();
    case 85:
        return LoggerTexts::unknownReceiverType();
    default:
        // Entries without a text of their own show their literal, or the generic format error when
        // it is empty.
        return message.literal.isEmpty() ? LoggerTexts::badFileFormat() : message.literal;
    }
}

} // namespace

Result read(const QString &path, const QString &rxDefPath)
{
    Result result;
    DataFile::ReadResult file = DataFile::read(path, rxDefPath, false, ReceiverType{});
    if (!file.ok) {
        result.messages << textOf(file.message);
        return result;
    }
    // A warning does not stop the read; the records are still returned.
    if (!file.warning.isNull())
        result.messages << textOf(file.warning);
    result.read = true;
    result.records = std::move(file.records);
    return result;
}

} // namespace NameFile
