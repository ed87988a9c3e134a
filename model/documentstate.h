#pragma once

#include <QString>

// What the main window knows about its record list and data file.
struct DocumentState {
    bool fileOpen = false;
    bool fileSaved = true;
    bool loggedIn = false;
    bool memoryChanged = false;
    bool downloaded = false;
    QString currentFile;
};
