/*
 * Keeps one decoded string per distinct byte text, so repeated texts share a single QString and
 * are decoded only once. take() looks the bytes up in an open-addressing table with linear probing
 * and decodes them from Cp1250 only on a miss. A slot counts as empty while its text is null. The
 * slot count starts at 1024 and only ever doubles, so it stays a power of two and an index is the
 * hash masked to it.
 */
#include "online/textpool.h"

#include "model/cp1250.h"

namespace {

// A pool this full stops taking new texts: a file of mostly different texts
// gains nothing from it.
constexpr std::size_t kMaxTexts = std::size_t(1) << 16;

std::size_t hashOf(QByteArrayView bytes)
{
    // FNV-1a: the texts are short.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Folds the upper bits into the lower ones, because the table mask keeps only the low bits.
    return std::size_t(h ^ (h >> 29));
}

} // namespace

TextPool::TextPool()
    : m_slots(1024)
{
}

QString TextPool::take(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    // With 1024 slots the mask is 1023, so any hash lands in 0 to 1023.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hashOf(bytes) & mask;
    // The probe always reaches an empty slot because the table is never more than half full.
    for (;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.text.isNull())
            break;
        if (slot.bytes == bytes)
            return slot.text;
    }
    QString text = Cp1250::decode(bytes);
    // At the limit the text is still decoded and returned, just not stored.
    if (m_used >= kMaxTexts)
        return text;
    m_slots[i] = {bytes, text};
    // Example: the 513th text in 1024 slots gives 1026 > 1024, so the table grows to 2048.
    if (++m_used * 2 > m_slots.size())
        grow();
    return text;
}

void TextPool::grow()
{
    // Each old entry is placed again with the new mask, because its index depends on the table
    // size.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (slot.text.isNull())
            continue;
        std::size_t i = hashOf(slot.bytes) & mask;
        while (!m_slots[i].text.isNull())
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}
