#pragma once

#include <QString>

// The title line over the event list: each field's title starts in the column
// where the field starts in an event line, so that a fixed-pitch font puts the
// titles right above their values.
namespace EventListHeader {

// The titles of the export in the language now installed; a title longer than
// its field pushes the next one right, one blank apart.
QString text();

} // namespace EventListHeader
