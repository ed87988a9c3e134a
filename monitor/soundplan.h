#pragma once

#include <QList>
#include <QString>

#include <optional>

// One tone of the speaker sounds.
struct Tone {
    int hz = 0;
    int ms = 0;

    friend bool operator==(const Tone &, const Tone &) = default;
};

// A WAV file to play; toEnd: the sound worker waits until it has ended.
struct CardSound {
    QString path;
    bool toEnd = false;

    friend bool operator==(const CardSound &, const CardSound &) = default;
};

// What each monitoring sound code plays on the sound card and as tones.
namespace SoundPlan {

inline constexpr int kNone = 0;
inline constexpr int kRepeating = 5; // repeats until the message is cleared
inline constexpr int kOwnFile = 6;
inline constexpr int kCodeCount = 7;
// Tones from here up are above hearing: they sound as a pause of their length.
inline constexpr int kInaudibleHz = 20000;

// The file of a code (nullopt: none); soundsDir holds the shipped sounds.
std::optional<CardSound> card(int code, const QString &soundsDir, const QString &ownFile);
// The tones of a code, in order.
QList<Tone> tones(int code);
// How long the tones of a code last.
int tonesLength(int code);

} // namespace SoundPlan
