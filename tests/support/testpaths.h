#pragma once

#include <QString>

// Folders that the build hands to every test.
namespace TestPaths {

// Folder holding the built programs and the shipped data files.
inline QString dataDir() { return QStringLiteral(TAVREL_DATA_DIR); }
inline QString sourceDir() { return QStringLiteral(TAVREL_SOURCE_DIR); }

} // namespace TestPaths
