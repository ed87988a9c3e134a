/*
 * Copies a message's dialog settings from another message, leaving its number and both event lists
 * untouched.
 */
#include "monitor/monitormessage.h"

void MonitorMessage::takeSettings(const MonitorMessage &from)
{
    text = from.text;
    colour = from.colour;
    size = from.size;
    sound = from.sound;
    soundFile = from.soundFile;
    picture = from.picture;
    blink = from.blink;
    bringToFront = from.bringToFront;
    window = from.window;
}
