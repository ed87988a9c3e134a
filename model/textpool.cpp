#include "model/textpool.h"

#include "model/cp1250.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A pool this full stops taking new texts: texts that repeat show up early, a
// file of mostly different texts gains nothing from more, and a small table
// stays in the processor's cache.
constexpr std::size_t kMaxTexts = 4096;

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// The texts are short: eight bytes at a time.
std::size_t hashOf(QByteArrayView bytes)
{
    std::uint64_t h = std::uint64_t(bytes.size()) * 0x9e3779b97f4a7c15ull;
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    for (; left > 0; p += 8, left -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, std::size_t(std::min<qsizetype>(left, 8)));
        h = mix(h ^ word) + 0x9e3779b97f4a7c15ull;
    }
    return std::size_t(mix(h));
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
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t hash = hashOf(bytes);
    std::size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.text.isNull())
            break;
        if (slot.hash == hash && slot.bytes.size() == bytes.size()
            && std::memcmp(slot.bytes.data(), bytes.data(), std::size_t(bytes.size())) == 0)
            return slot.text;
    }
    QString text = Cp1250::decode(bytes);
    if (m_used >= kMaxTexts)
        return text;
    m_slots[i] = {hash, bytes, text};
    if (++m_used * 2 > m_slots.size())
        grow();
    return text;
}

void TextPool::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (slot.text.isNull())
            continue;
        std::size_t i = slot.hash & mask;
        while (!m_slots[i].text.isNull())
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}
