#include "shell/appsetupvalues.h"

AppSetupValues AppSetupValues::fromSettings(const TavrelSettings &settings, bool perRelay, const UserLabels &labels,
                                            const std::array<bool, 5> &visible)
{
    AppSetupValues v;
    v.language = settings.language;
    v.monitorFont = settings.monitorFont;
    v.backup = settings.backup;
    v.findLast = settings.findLast;
    v.beep = settings.beep;
    v.sound = soundItem(settings.soundCard, settings.soundSpeaker);
    v.startup.welcome = settings.welcome;
    v.startup.login = settings.login;
    v.startup.download = settings.download;
    v.startup.online = settings.online;
    v.startup.monitor = settings.monitor;
    v.startup.openDataFile = settings.openDataFile;
    v.startup.openMonitorFile = settings.openMonitorFile;
    v.openDataPath = settings.openDataPath;
    v.openMonitorPath = settings.openMonitorPath;
    v.sortColumn = perRelay ? settings.sortColumnMulti : settings.sortColumnSingle;
    v.sortAscending = perRelay ? settings.sortAscendingMulti : settings.sortAscendingSingle;
    v.batteryLevel = settings.batteryMonitorLevel;
    v.historyLevel = settings.historyMonitorLevel;
    v.historyLength = settings.historyLength;
    v.labels = labels;
    v.visible = visible;
    return v;
}

void AppSetupValues::applyTo(TavrelSettings &settings, bool perRelay) const
{
    (perRelay ? settings.sortColumnMulti : settings.sortColumnSingle) = sortColumn;
    (perRelay ? settings.sortAscendingMulti : settings.sortAscendingSingle) = sortAscending;
    settings.findLast = findLast;
    settings.welcome = startup.welcome;
    settings.login = startup.login;
    settings.backup = backup;
    settings.soundCard = sound == SoundCard;
    settings.soundSpeaker = sound == PcSpeaker;
    settings.beep = beep;
    settings.download = startup.download;
    settings.online = startup.online;
    settings.monitor = startup.monitor;
    settings.openDataFile = startup.openDataFile;
    settings.openMonitorFile = startup.openMonitorFile;
    settings.openDataPath = openDataPath;
    settings.openMonitorPath = openMonitorPath;
    settings.monitorFont = monitorFont;
    settings.batteryMonitorLevel = batteryLevel;
    settings.historyMonitorLevel = historyLevel;
    settings.historyLength = historyLength;
}

int AppSetupValues::soundItem(bool soundCard, bool soundSpeaker)
{
    if (soundSpeaker)
        return PcSpeaker;
    return soundCard ? SoundCard : SoundsOff;
}
