#pragma once

#include <QString>

// What the main window knows about its record list and data file.
struct DocumentState {
    bool FileOpen = false;
    bool FileSaved = true;
    bool LoggedIn = false;
    bool MemoryChanged = false;
    bool Downloaded = false;
    QString CurrentFile;
};
