#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Texts that repeat from line to line of a file (user names, buttons, serial
// numbers of the same transmitters, transmitter types), converted from code page
// 1250 once and shared while the file is read: one copy for all of them, and far
// fewer allocations for a long list. The bytes taken must outlive the pool.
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
        std::size_t hash = 0;
        QByteArrayView bytes;
        QString text;
    };
    void grow();

    std::vector<Slot> m_slots; // open addressing; a slot with a null text is free
    std::size_t m_used = 0;
};
