#pragma once

#include "settings/tavrelsettings.h"
#include "settings/userlabels.h"
#include "shell/startupoptions.h"

#include <QString>

#include <array>

// The values the application settings dialog works on: copies of the settings,
// taken before the dialog opens and given back only after OK.
struct AppSetupValues {
    // Items of the sound choice, in their order on the page.
    enum Sound { SoundCard = 0, PcSpeaker = 1, SoundsOff = 2 };

    QString language;
    QString monitorFont;
    bool backup = true;
    bool findLast = false;
    bool beep = false;
    int sound = PcSpeaker;
    StartupOptions startup;
    QString openDataPath;
    QString openMonitorPath;
    // Of the file view layout in use (relay mask or per relay).
    int sortColumn = 0;
    bool sortAscending = true;
    int batteryLevel = 3;
    int historyLevel = 3;
    int historyLength = 100;
    // Clears the history once; never stored.
    bool clearHistory = false;
    UserLabels labels;
    std::array<bool, 5> visible = {true, true, true, true, true};

    static AppSetupValues fromSettings(const TavrelSettings &settings, bool perRelay, const UserLabels &labels,
                                       const std::array<bool, 5> &visible);
    // Everything but the language, the labels and the column visibility, which the
    // caller applies in its own steps.
    void applyTo(TavrelSettings &settings, bool perRelay) const;

    // Sound card wins over off, the PC speaker over both.
    static int soundItem(bool soundCard, bool soundSpeaker);

    bool operator==(const AppSetupValues &) const = default;
};
