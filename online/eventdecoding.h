#pragma once

#include "model/userrecord.h"
#include "online/transmitterevent.h"
#include "online/userfields.h"

#include <QString>

#include <functional>

// Decoding the receiver's 16-byte last-event block and the texts shown for it.

// Splits the 32 hexadecimal digits of the block; a shorter reply reads as if padded with "0".
TransmitterEvent decodeEvent(const QString &reply);

// The input state text for input modules (family "A"), else the button unchanged.
QString buttonStateText(const QString &serial, const QString &button);

// Degrees Celsius with one decimal in the user's locale, followed by " °C".
QString temperatureText(int raw);

// "-" for a transmitter not stored in the receiver, else the 1-based position.
QString memoryPositionText(int pos);

// The low-battery flag as the online panel shows it: not for input modules and temperature sensors.
bool lowBatteryShown(const TransmitterEvent &event);

// True when the two hexadecimal button codes share a button; false when either is not hexadecimal.
bool haveCommonButton(const QString &a, const QString &b);

// Whether a user record's button (second argument) goes with the event's button (first).
using ButtonRule = std::function<bool(const QString &eventButton, const QString &recordButton)>;

enum class FillMode {
    Replace, // start from no user fields
    TopUp,   // keep the fields already set, fill only the empty ones
};

// Copies the user fields of every record whose Code is the serial's record key
// and whose button the rule accepts (no rule: any button); the first non-empty
// value in list order wins for each field. Entry 0 and empty records hold no transmitter.
void fillUserFields(UserFields &entry, const QString &serial, const QString &button, const RecordList &records,
                    const ButtonRule &rule = {}, FillMode mode = FillMode::Replace);
