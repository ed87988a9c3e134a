#include "model/textarena.h"

#include <algorithm>

namespace {

// About 16 KB: a few hundred fields share one allocation.
constexpr qsizetype kBlockUnits = 8176;

} // namespace

TextArena::~TextArena()
{
    release();
}

QString TextArena::copy(QStringView text)
{
    return make(text.size(), [text](char16_t *out) { std::copy_n(text.utf16(), text.size(), out); });
}

char16_t *TextArena::room(qsizetype length)
{
    const qsizetype units = length + 1;
    if (units > m_left) {
        release();
        auto [block, data] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        Q_CHECK_PTR(data);
        m_block = block;
        m_next = data;
        m_left = block->allocatedCapacity();
        // Every string takes two units at least: one reference per unit is more than
        // the strings can take, and the arena keeps one beyond them.
        m_reserved = int(m_left) + 1;
        m_handed = 0;
        m_block->ref_.storeRelaxed(m_reserved); // the block is nobody else's yet
    }
    char16_t *at = m_next;
    m_next += units;
    m_left -= units;
    return at;
}

void TextArena::release()
{
    // Gives back the references no string took; the last one out frees the block.
    const int unused = m_reserved - m_handed;
    if (m_block && m_block->ref_.fetchAndSubOrdered(unused) == unused)
        QTypedArrayData<char16_t>::deallocate(m_block);
    m_block = nullptr;
    m_reserved = 0;
    m_handed = 0;
    m_next = nullptr;
    m_left = 0;
}
