#pragma once

#include <QString>

// Shortens a file path for a narrow field: while the text is longer than 50
// characters and longer than the file name plus 20, the first folder after the
// root (or after the server of a network path) gives way to " ... ".
namespace PathShortener {

QString shorten(const QString &path);

} // namespace PathShortener
