/*
 * Holds the start-up choices as plain flags and keeps their exclusions: set stores the clicked
 * option and, only when it is checked, clears those that cannot go with it. field maps each Option
 * to its member, so value and set share one switch.
 */
#include "shell/startupoptions.h"

bool StartupOptions::value(Option option) const
{
    // Casting away const lets value reuse field; the reference is only read.
    return const_cast<StartupOptions *>(this)->field(option);
}

bool &StartupOptions::field(Option option)
{
    switch (option) {
    case Option::Welcome:
        return welcome;
    case Option::Login:
        return login;
    case Option::Download:
        return download;
    case Option::Online:
        return online;
    case Option::Monitor:
        return monitor;
    case Option::OpenDataFile:
        return openDataFile;
    case Option::OpenMonitorFile:
        // OpenMonitorFile, and any value outside the enum, falls to openMonitorFile.
        break;
    }
    return openMonitorFile;
}

void StartupOptions::set(Option option, bool checked)
{
    field(option) = checked;
    if (!checked)
        return;
    switch (option) {
    case Option::Welcome:
    case Option::Login:
        // The welcome window and the login each lead the start; nothing runs on its own beside them.
        openDataFile = download = online = monitor = false;
        (option == Option::Welcome ? login : welcome) = false;
        break;
    case Option::Download:
    case Option::Online:
    case Option::Monitor:
    case Option::OpenDataFile:
        welcome = login = false;
        break;
    case Option::OpenMonitorFile:
        // A monitor file may open beside the welcome window, so only login is cleared.
        login = false;
        break;
    }
}
