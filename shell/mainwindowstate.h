#pragma once

#include "model/documentstate.h"

#include <QString>

// The main window's own state beside the document: what the status refresh,
// the record commands and the start-up steps read.
struct MainWindowState {
    DocumentState document;
    bool onlineActive = false;
    bool fullRights = true;
    // The start-up checks passed; only then are the settings saved at close.
    bool startupDone = false;
    bool firstActivation = true;
    // The first command-line argument named an existing file.
    bool commandLineFile = false;
    QString recentFile;
};
