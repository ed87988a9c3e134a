#pragma once

#include "model/userrecord.h"
#include "model/receivertype.h"

#include <QString>

// Cutting a memory image into user records and building it back.
namespace RecordCodec {

// Where User1 of the types whose text field carries it (userTextOffset) comes
// from: the text field, or a comment line read next that sets it anyway.
enum class UserText { FromTextField, FromCaller };

// Fills the list from memoryImage (recordCount records of the device's record length)
// and sets usedCount. False when a decode map position is not a two-digit number;
// the list is then incomplete and must not be shown.
bool decode(ReceiverType &device, const QString &memoryImage, RecordList &list,
            UserText userText = UserText::FromTextField);

// Compacts the list and builds the upload image. False when a rebuilt record has
// another length than its raw text; uploadData must then not be used, and the
// device and the list are as they were.
bool encode(ReceiverType &device, RecordList &list, QString &uploadData);

// The two halves of encode, for a caller that may still fail between them (a save
// keeps the list as it was until the file is written).
struct Encoded {
    QString image;        // the upload image
    int usedCount = 0;    // the device's used count afterwards
    QList<int> sources;   // the position that each kept record comes from, in order
};
// What encode would give, without changing anything; false where encode fails.
bool encodeImage(const ReceiverType &device, const RecordList &list, Encoded &result);
// Compacts the list and sets the raw texts as encode does, from a result of encodeImage
// for the same device and list.
void applyEncoded(ReceiverType &device, RecordList &list, const Encoded &encoded);

// Makes one record empty; its position stays.
void clearRecord(const ReceiverType &device, UserRecord &record);

// recordCount empty records for a new data file.
void newRecordList(ReceiverType &device, RecordList &list);

// Characters of a text stored as pairs of hexadecimal digits; "00" and "FF" read
// as blanks and trailing blanks are dropped.
QString hexText(QStringView hex);

// Writes text into a text field as hexadecimal pairs from character `from` (0-based),
// padding with "00"; characters beyond the room are dropped.
void writeHexText(QString &textCode, int from, QStringView text);

// Receiver types whose text field carries User1, and where in it it starts
// (0-based character); -1 for the other types.
int userTextOffset(const QString &typeId);

// User1 as the text field of record holds it from character offset (userTextOffset).
QString userTextOf(const UserRecord &record, int offset);

} // namespace RecordCodec
