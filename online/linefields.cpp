#include "online/linefields.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The places of "#" in 16 bytes at p, one bit each.
#if defined(__SSE2__)
unsigned hashMarks(const char *p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))));
}
#else
unsigned hashMarks(const char *p)
{
    unsigned marks = 0;
    for (int i = 0; i < 16; ++i)
        marks |= unsigned(p[i] == '#') << i;
    return marks;
}
#endif

} // namespace

LineFields::LineFields(QByteArrayView line, int maxFields)
{
    maxFields = std::clamp(maxFields, 0, kMaxFields);
    const char *start = line.data();
    const char *const end = start + line.size();
    const char *at = start;
    // Sixteen bytes at a time while they lie within the line; fields are a few
    // bytes long, so a search call per field would cost more than the line.
    const auto take = [&](unsigned marks, const char *block) {
        while (marks != 0 && m_count < maxFields) {
            const char *hash = block + __builtin_ctz(marks);
            m_fields[std::size_t(m_count++)] = QByteArrayView(start, hash);
            start = hash + 1;
            marks &= marks - 1;
        }
    };
    for (; end - at >= 16 && m_count < maxFields; at += 16)
        take(hashMarks(at), at);
    if (at != end && m_count < maxFields) {
        char tail[16];
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, at, std::size_t(end - at));
        // The marks found in the copy stand for the bytes of the line.
        take(hashMarks(tail) & ((1u << (end - at)) - 1), at);
    }
    m_complete = m_count == maxFields && start == end;
}
