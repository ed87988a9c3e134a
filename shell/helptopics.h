#pragma once

#include <QString>
#include <QUrl>

// The help of the program: one HTML page per area of the main window, per
// language, and the help context numbers that windows and controls carry,
// each leading to a page and a place on it.
namespace HelpTopics {

// The page and anchor of a context ("settings.html#basic"); the contents page for
// an unknown number.
QString pageFor(int context);
// The context of a window or control by its object name; 0 when it has none.
int contextOf(const QString &objectName);
// The address of the context's page beside indexFile (the contents page of a language).
QUrl url(const QString &indexFile, int context);

} // namespace HelpTopics
