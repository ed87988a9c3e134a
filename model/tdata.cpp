/*
 * Maps a layout letter to the TData field it names.
 */
#include "model/tdata.h"

QString *TData::field(QChar letter)
{
    switch (letter.unicode()) {
    case 'S': return &Code;
    case 'B': return &Button;
    case 'O': return &FunctionCode;
    case 'K': return &Channels;
    case 'T': return &TimeCode;
    case 'E': return &TextCode;
    default: return nullptr;
    }
}

const QString *TData::field(QChar letter) const
{
    // One switch serves both: the lookup only takes a member's address.
    return const_cast<TData *>(this)->field(letter);
}
