#pragma once

#include "settings/linksettings.h"

#include <QString>
#include <QStringList>

#include <functional>

// The rules of the Communication Setup dialog that need no window: the items
// of its two lists and the checks of OK.
namespace ConnectionSetup {

// The field that an error concerns: the dialog focuses it and selects its text.
enum class Field { None, Port, Speed, Address, IpPort };

struct CheckResult {
    LinkSettings link; // the confirmed values when errorEntry < 0
    int errorEntry = -1;
    Field field = Field::None;

    bool ok() const { return errorEntry < 0; }
};

// What the dialog shows when OK is pressed.
struct Entered {
    int connectionType = LinkSettings::Serial;
    QString portText;  // "COM n" or typed freely
    QString speedText;
    QString ipAddress;
    QString ipPort;
};

// "COM " + n for every number from 1 to 32 whose port is listed.
QStringList portItems(const std::function<bool(int)> &listed);
QStringList speedItems();
QString portItem(int number);
// The number of a port item: the text from its fifth character on; -1 when that is no number.
int portNumberOf(const QString &item);

// Checks the entered values against the values the dialog was opened with.
// The serial values are checked only for the serial type and the address and
// port only for TCP; the other pair is taken over as entered. Dump-read mode is
// switched off by every confirmed dialog.
CheckResult check(const Entered &entered, const LinkSettings &before);

} // namespace ConnectionSetup
