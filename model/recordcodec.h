#pragma once

#include "model/tdata.h"
#include "model/tdevice.h"

#include <QString>

// Cutting a memory image into user records and building it back.
namespace RecordCodec {

// Fills the list from memData (RecordCount records of the device's record length)
// and sets UsedCount. False when a decode map position is not a two-digit number;
// the list is then incomplete and must not be shown.
bool decode(TDevice &device, const QString &memData, RecordList &list);

// Compacts the list and builds the upload image. False when a rebuilt record has
// another length than its raw text; uploadData must then not be used.
bool encode(TDevice &device, RecordList &list, QString &uploadData);

// Makes one record empty; its position stays.
void clearRecord(const TDevice &device, TData &record);

// RecordCount empty records for a new data file.
void newRecordList(TDevice &device, RecordList &list);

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
