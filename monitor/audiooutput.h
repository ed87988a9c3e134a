#pragma once

#include <QString>

// Where the sound worker sends its sounds. Every call is made on the sound
// worker's thread; a call that cannot sound (no file, no audio device) returns
// without a sound and without an error.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Plays a WAV file; with toEnd returns only when it has ended. False when nothing played.
    virtual bool playFile(const QString &path, bool toEnd) = 0;
    // Sounds a tone and returns when it has ended; hz 0 is silence.
    virtual void playTone(int hz, int ms) = 0;
    // Called from another thread: a call in progress returns soon.
    virtual void interrupt() = 0;
};
