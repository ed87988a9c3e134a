#include "online/linefields.h"

#include <algorithm>

LineFields::LineFields(QByteArrayView line, int maxFields)
{
    maxFields = std::clamp(maxFields, 0, kMaxFields);
    const char *start = line.data();
    const char *const end = start + line.size();
    // Fields are a few bytes long: one pass over the line costs less than a
    // search call per field.
    for (const char *at = start; at != end && m_count < maxFields; ++at) {
        if (*at != '#')
            continue;
        m_fields[std::size_t(m_count++)] = QByteArrayView(start, at);
        start = at + 1;
    }
    m_complete = m_count == maxFields && start == end;
}
