/*
 * Maps a layout letter to the UserRecord field it names.
 */
#include "model/userrecord.h"

QString *UserRecord::field(QChar letter)
{
    switch (letter.unicode()) {
    case 'S': return &code;
    case 'B': return &button;
    case 'O': return &functionCode;
    case 'K': return &channels;
    case 'T': return &timeCode;
    case 'E': return &textCode;
    default: return nullptr;
    }
}

const QString *UserRecord::field(QChar letter) const
{
    // One switch serves both: the lookup only takes a member's address.
    return const_cast<UserRecord *>(this)->field(letter);
}
