#pragma once

#include "model/userrecord.h"
#include "model/receivertype.h"

#include <QString>

// Cutting a memory image into user records and building it back.
namespace RecordCodec {

// Fills the list from memoryImage (recordCount records of the device's record length)
// and sets usedCount. False when a decode map position is not a two-digit number;
// the list is then incomplete and must not be shown.
bool decode(ReceiverType &device, const QString &memoryImage, RecordList &list);

// Compacts the list and builds the upload image. False when a rebuilt record has
// another length than its raw text; uploadData must then not be used.
bool encode(ReceiverType &device, RecordList &list, QString &uploadData);

// Makes one record empty; its position stays.
void clearRecord(const ReceiverType &device, UserRecord &record);

// recordCount empty records for a new data file.
void newRecordList(ReceiverType &device, RecordList &list);

// Characters of a text stored as pairs of hexadecimal digits; "00" and "FF" read
// as blanks and trailing blanks are dropped.
QString hexText(const QString &hex);

// Writes text into a text field as hexadecimal pairs from character `from` (0-based),
// padding with "00"; characters beyond the room are dropped.
void writeHexText(QString &textCode, int from, const QString &text);

// Receiver types whose text field carries User1, and where in it it starts
// (0-based character); -1 for the other types.
int userTextOffset(const QString &typeId);

} // namespace RecordCodec
