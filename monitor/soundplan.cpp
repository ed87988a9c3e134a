/*
 * Maps a monitoring sound code to what it plays. card gives the WAV file for the sound card,
 * either one shipped under soundsDir or the message's own file for kOwnFile, and tones gives the
 * speaker sequence; tonesLength adds up its durations. Codes without a case give no file and no
 * tones, and kOwnFile has no tones.
 */
#include "monitor/soundplan.h"

#include <QDir>

namespace SoundPlan {

std::optional<CardSound> card(int code, const QString &soundsDir, const QString &ownFile)
{
    const auto shipped = [&soundsDir](const char *name, bool toEnd) {
        return CardSound{QDir(soundsDir).filePath(QLatin1String(name)), toEnd};
    };
    switch (code) {
    case 1:
        return shipped("SBeep.wav", false);
    case 2:
        return shipped("LBeep.wav", false);
    case 3:
        return shipped("TriBeep.wav", false);
    case 4:
        return shipped("Alarm.wav", false);
    // Only the repeating code is played to its end.
    case kRepeating:
        return shipped("Permanent.wav", true);
    case kOwnFile:
        if (ownFile.isEmpty())
            return std::nullopt;
        return CardSound{ownFile, false};
    default:
        return std::nullopt;
    }
}

QList<Tone> tones(int code)
{
    const QList<Tone> rising = {{500, 60}, {600, 60}, {700, 60}};
    QList<Tone> out;
    switch (code) {
    case 1:
        out = {{1000, 100}};
        break;
    case 2:
        out = {{1000, 600}};
        break;
    case 3:
        for (int i = 0; i < 3; ++i)
            out << Tone{1000, 300} << Tone{25000, 300};
        break;
    case 4:
        // The rising run of three tones, six times: 18 tones, 1080 ms.
        for (int i = 0; i < 6; ++i)
            out << rising;
        break;
    case kRepeating:
        out = rising;
        break;
    default:
        break;
    }
    return out;
}

// For example code 3 gives 6 × 300 = 1800 ms and code 5 gives 180 ms.
int tonesLength(int code)
{
    int ms = 0;
    for (const Tone &t : tones(code))
        ms += t.ms;
    return ms;
}

} // namespace SoundPlan
