#pragma once

#include "link/eventrecord.h"

#include <QString>

// The line by which the logger tool lists one stored event, in fixed columns
// (1-based): 1-5 event number, 7-16 date, 18-25 time, 29-36 button digit and
// transmitter code, 39-50 the four further bytes, 53-54 the battery flag.
namespace EventLine {

constexpr int kLength = 54;

QString format(int number, const EventRecord &record);

struct Date {
    int day = 1;
    int month = 1;
    int year = 2000;
    friend bool operator==(const Date &, const Date &) = default;
};

// The record's date made valid: a month 0 or above 12 becomes 1, a day 0
// becomes 1, a day past the end of the month is cut to it (February has 29
// days in every year divisible by 4, as the device counts).
Date repairedDate(int day, int month, int year);

// Whether the record's time fields form a real time of day. The line shows each
// field in two characters, so a field of 100 or more is cut there and may read
// as a valid but wrong time: such a line's time is no time to calculate with.
bool hasRealTime(const EventRecord &record);

// Column cuts of a line, 1-based first column and length, blank-padded when the line is short.
QString columns(const QString &line, int first, int length);

} // namespace EventLine
