#include "online/linefields.h"

#include <algorithm>
#include <cstring>

LineFields::LineFields(QByteArrayView line, int maxFields)
{
    maxFields = std::clamp(maxFields, 0, kMaxFields);
    const char *start = line.data();
    const char *const end = start + line.size();
    while (m_count < maxFields && start != end) {
        const auto *hash = static_cast<const char *>(std::memchr(start, '#', std::size_t(end - start)));
        if (!hash)
            break;
        m_fields[std::size_t(m_count++)] = QByteArrayView(start, hash);
        start = hash + 1;
    }
    m_complete = m_count == maxFields && start == end;
}
