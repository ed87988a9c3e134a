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
};

QString text(Id id, const QString &languageCode);

} // namespace ExtraTexts
