#pragma once

#include <QString>

class LinkTrace;

// The link trace file of a window program: started from the command line or
// the settings with a message box when it cannot be written, and a message box
// when it stops later (a full disk) while the link goes on.
namespace TraceMessages {

// Reports every later stop of the trace's file in a box with this title. The
// texts follow languageCode (see ExtraTexts).
void reportStops(LinkTrace &trace, const QString &languageCode, const QString &title);
// Starts the file (nothing for an empty path); false after a message box.
bool startFile(LinkTrace &trace, const QString &path, const QString &languageCode, const QString &title);

} // namespace TraceMessages
