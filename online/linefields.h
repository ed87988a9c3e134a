#pragma once

#include <QByteArrayView>

#include <array>

// The fields of one line of the history or the battery list, as the file holds
// them (code page 1250): field n is the text before the n-th "#"; text after the
// last "#" and fields past the maximum are dropped.
class LineFields final
{
public:
    static constexpr int kMaxFields = 9;

    // maxFields: at most kMaxFields.
    LineFields(QByteArrayView line, int maxFields);

    int size() const { return m_count; }
    // Field n (1-based), empty when the line has fewer.
    QByteArrayView at(int n) const { return n >= 1 && n <= m_count ? m_fields[std::size_t(n - 1)] : QByteArrayView(); }
    // The line is exactly maxFields fields, each followed by "#": what a store writes.
    bool complete() const { return m_complete; }

private:
    std::array<QByteArrayView, kMaxFields> m_fields;
    int m_count = 0;
    bool m_complete = false;
};
