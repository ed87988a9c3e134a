#pragma once

#include <QString>

// Texts of this program's own additions, in US and CZ, kept apart from the
// numbered language files so that those stay as they are shipped. A language
// without its own column takes the US text.
namespace ExtraTexts {

enum class Id {
    SaveLinkTrace,      // Help menu item
    LinkTraceFilter,    // file dialog filter of the trace
    LinkTraceStopped,   // %1 file, %2 reason
    LinkTraceNotOpened, // %1 file, %2 reason
    LinkTraceNotSaved,  // %1 file, %2 reason
    Undo,               // Edit menu item
    Redo,               // Edit menu item
    AccountsUnusable,   // login without a readable account; %1 the reason, naming the file
    AccountsReadOnly,   // accounts page of a damaged file; %1 the reason, naming the file
    ReservedProfileName, // a connection profile named "Free"
};

QString text(Id id, const QString &languageCode);

} // namespace ExtraTexts
