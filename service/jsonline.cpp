/*
 * Encodes each value as it is added, appending its text to the single buffer m_values and
 * recording the key with the byte range of that text. text() then sorts copies of those records by
 * key, skips all but the last of equal keys, and joins the ranges into one object. Strings go
 * through appendEscaped, whole doubles print as integers and other doubles in their shortest form.
 * Keys are held as views, so the Latin-1 text they point at must outlive the JsonLine.
 */
#include "service/jsonline.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

void appendEscaped(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype plain = 0; // start of the run of characters that need no escape
    // Copies the run of plain characters from plain up to upTo in one UTF-8 conversion rather than
    // character by character.
    const auto flush = [&](qsizetype upTo) {
        if (upTo > plain)
            out.append(text.sliced(plain, upTo - plain).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A valid surrogate pair stays inside the plain run and is turned into UTF-8 when the run
        // is flushed.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a pair: one character beyond the first plane
            continue;
        }
        // Characters below 0x20, the quote, the backslash and lone surrogates fall through to be
        // escaped; everything else stays in the run.
        if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
            continue;
        flush(i);
        plain = i + 1;
        out.append('\\');
        switch (c) {
        case u'"': out.append('"'); break;
        case u'\\': out.append('\\'); break;
        case u'\b': out.append('b'); break;
        case u'\f': out.append('f'); break;
        case u'\n': out.append('n'); break;
        case u'\r': out.append('r'); break;
        case u'\t': out.append('t'); break;
        default: // other control characters, and halves of pairs standing alone
            out.append('u');
            // Four hex digits, high nibble first: 0x1F gives 001f.
            for (int shift = 12; shift >= 0; shift -= 4)
                out.append(hex[(c >> shift) & 0xF]);
        }
    }
    flush(text.size());
    out.append('"');
}

void appendInteger(QByteArray &out, qint64 value)
{
    char digits[24];
    // Any qint64 needs at most 20 characters with its sign, so 24 bytes always suffice and
    // to_chars never runs out of room.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

} // namespace

void JsonLine::begin(QLatin1StringView key)
{
    // from marks where this value's text will start; end() fills in to once the value has been
    // appended.
    m_fields.append({key, m_values.size(), 0});
}

void JsonLine::end()
{
    m_fields.last().to = m_values.size();
}

void JsonLine::addText(QLatin1StringView key, QStringView value)
{
    begin(key);
    appendEscaped(m_values, value);
    end();
}

void JsonLine::addInteger(QLatin1StringView key, qint64 value)
{
    begin(key);
    appendInteger(m_values, value);
    end();
}

void JsonLine::addNumber(QLatin1StringView key, double value)
{
    begin(key);
    if (!std::isfinite(value))
        m_values.append("null");
    else if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) // whole, exact: no fraction
        appendInteger(m_values, qint64(value));
    else
        m_values.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    end();
}

void JsonLine::addBool(QLatin1StringView key, bool value)
{
    begin(key);
    m_values.append(value ? "true" : "false");
    end();
}

void JsonLine::addNull(QLatin1StringView key)
{
    begin(key);
    m_values.append("null");
    end();
}

QByteArray JsonLine::text() const
{
    QList<Field> fields = m_fields;
    // Stable: of a key given twice, the later one ends up last and wins.
    std::stable_sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.key < b.key; });
    QByteArray out;
    // A guess of 16 bytes per field for the key, quotes, colon and comma, plus the two braces;
    // longer keys just make the buffer grow.
    out.reserve(m_values.size() + 16 * fields.size() + 2);
    out.append('{');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Only the last of equal keys is written: adding a=1 and then a=2 yields {"a":2}.
        if (i + 1 < fields.size() && fields.at(i + 1).key == fields.at(i).key)
            continue;
        // Anything past the opening brace means a field is already written and needs a comma
        // before the next.
        if (out.size() > 1)
            out.append(',');
        out.append('"').append(fields.at(i).key.data(), fields.at(i).key.size()).append("\":");
        out.append(m_values.constData() + fields.at(i).from, fields.at(i).to - fields.at(i).from);
    }
    out.append('}');
    return out;
}
