#pragma once

#include <QPixmap>
#include <QString>

// Pictures of the message windows: the one a message names, when it is a
// readable picture of sensible size, else the built-in logo.
namespace MessagePicture {

// Larger pictures are scaled down to fit, keeping their proportions.
inline constexpr int kMaxWidth = 180;
inline constexpr int kMaxHeight = 100;

// The built-in 125 x 41 logo.
QPixmap builtIn();
// The named picture, or the built-in one when the file is missing, not a
// picture, or too large to be one of ours.
QPixmap load(const QString &path);
// True when load would show the named file itself.
bool isUsable(const QString &path);

} // namespace MessagePicture
