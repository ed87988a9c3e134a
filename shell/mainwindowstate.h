#pragma once

#include "model/documentstate.h"

#include <QString>

// The main window's own state beside the document: what the status refresh,
// the record commands and the start-up steps read.
struct MainWindowState {
    DocumentState Document;
    bool OnlineActive = false;
    bool FullRights = true;
    // The start-up checks passed; only then are the settings saved at close.
    bool StartupDone = false;
    bool FirstActivation = true;
    // The first command-line argument named an existing file.
    bool CommandLineFile = false;
    QString RecentFile;
};
