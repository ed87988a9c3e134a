#include "model/textpool.h"

#include "model/cp1250.h"

#include <algorithm>
#include <cstring>

namespace {

// A pool this full stops taking new texts: texts that repeat show up early, a
// file of mostly different texts gains nothing from more, and a small table
// stays in the processor's cache.
constexpr std::size_t kMaxTexts = 4096;
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t load64(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t load32(const char *p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Both halves of the full product of a and b: every bit of each reaches every
// bit of the result.
std::uint64_t fold(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return std::uint64_t(product) ^ std::uint64_t(product >> 64);
#else
    return mix(a ^ mix(b));
#endif
}

// The texts are short: up to 16 bytes are two overlapping words folded in
// one product; longer ones are mixed word by word first. Never a byte outside
// the text.
std::uint64_t hashOf(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    std::uint64_t first;
    std::uint64_t last;
    if (n >= 8) {
        std::uint64_t h = std::uint64_t(n) * kGolden;
        for (qsizetype i = 0; i + 16 < n; i += 8)
            h = mix(h ^ load64(p + i)) + kGolden;
        first = load64(p + std::max<qsizetype>(0, n - 16)) ^ h;
        last = load64(p + n - 8);
    } else if (n >= 4) {
        first = load32(p);
        last = load32(p + n - 4);
    } else {
        const auto byte = [&](qsizetype i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
        first = byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
        last = 0;
    }
    return fold(first ^ 0xa0761d6478bd642full, last ^ 0xe7037ed1a0b428dbull ^ std::uint64_t(n));
}

// Short texts compare in a few word loads of their own bytes instead of a
// call (see RecordCodec's same() for what the library's compare costs on short
// operands).
bool sameBytes(const char *a, const char *b, qsizetype n)
{
    if (n > 32)
        return std::memcmp(a, b, std::size_t(n)) == 0;
    if (n > 16) {
        return load64(a) == load64(b) && load64(a + 8) == load64(b + 8) && load64(a + n - 16) == load64(b + n - 16)
            && load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 8)
        return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    if (n >= 4)
        return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Never 0, the mark of a free place.
std::uint16_t tagOf(std::uint64_t hash) { return std::uint16_t(hash >> 48) | 1u; }

} // namespace

TextPool::TextPool()
    : m_tags(1024)
    , m_slots(1024)
{
}

QString TextPool::take(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    const std::size_t mask = m_tags.size() - 1;
    const std::uint64_t hash = hashOf(bytes);
    const std::uint16_t tag = tagOf(hash);
    std::size_t i = std::size_t(hash) & mask;
    for (;; i = (i + 1) & mask) {
        const std::uint16_t held = m_tags[i];
        if (held == 0)
            break;
        if (held != tag)
            continue;
        const Slot &slot = m_slots[i];
        if (slot.bytes.size() == bytes.size() && sameBytes(slot.bytes.data(), bytes.data(), bytes.size()))
            return slot.text;
    }
    QString text = m_arena.make(bytes.size(), [bytes](char16_t *out) { Cp1250::decodeInto(out, bytes); });
    if (m_used >= kMaxTexts)
        return text;
    m_tags[i] = tag;
    m_slots[i] = {bytes, text};
    if (++m_used * 2 > m_tags.size())
        grow();
    return text;
}

void TextPool::grow()
{
    std::vector<std::uint16_t> oldTags(m_tags.size() * 2);
    std::vector<Slot> oldSlots(m_slots.size() * 2);
    oldTags.swap(m_tags);
    oldSlots.swap(m_slots);
    const std::size_t mask = m_tags.size() - 1;
    for (std::size_t k = 0; k < oldTags.size(); ++k) {
        if (oldTags[k] == 0)
            continue;
        std::size_t i = std::size_t(hashOf(oldSlots[k].bytes)) & mask;
        while (m_tags[i] != 0)
            i = (i + 1) & mask;
        m_tags[i] = oldTags[k];
        m_slots[i] = std::move(oldSlots[k]);
    }
}
