#pragma once

#include "model/textarena.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

// Texts that repeat from line to line of a file (user names, buttons, serial
// numbers of the same transmitters, transmitter types), converted from code page
// 1250 once and shared while the file is read: one copy for all of them, and far
// fewer allocations for a long list. The bytes taken must outlive the pool;
// the strings it gives need not.
class TextPool final
{
public:
    TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

    // The text of the bytes; the same bytes give a string sharing one copy.
    QString take(QByteArrayView bytes);

private:
    struct Slot {
        QByteArrayView bytes;
        QString text;
    };
    void grow();

    // Open addressing. A lookup reads the small tags first, so a text the pool
    // does not hold (most of a long file's unique texts) costs no visit to
    // the slots; 0 marks a free place.
    std::vector<std::uint16_t> m_tags;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    TextArena m_arena; // the texts themselves, new or pooled
};
