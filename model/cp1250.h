#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Conversion between Unicode and the single-byte code page 1250 that every
// text file of the suite uses. Characters the code page lacks become '?'.
namespace Cp1250 {

QString decode(QByteArrayView bytes);
// Writes the bytes.size() code units of the bytes at out; returns the end.
char16_t *decodeInto(char16_t *out, QByteArrayView bytes);
QByteArray encode(const QString &text);
// The character of one byte.
QChar decodeByte(char byte);
// The byte of one UTF-16 code unit; '?' where the code page has none.
char encodeUnit(char16_t unit);
// The ASCII characters that end a plain run besides those above 0x7F.
enum class PlainStops { None, LineBreaks, LineBreaksAndSemicolons };
// Writes the longest start of [p, end) that holds only ASCII characters and
// none of stops at out, narrowed, 8 units at a time (fewer than 8 left are the
// caller's); advances out and returns where the run ended.
// Inline: it runs once or more per short text of a long export.
inline const char16_t *narrowPlainRun(char *&out, const char16_t *p, const char16_t *end, PlainStops stops)
{
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(qint16(0xFF80));
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i semicolon = _mm_set1_epi16(u';');
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i stop = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());
        stop = _mm_xor_si128(stop, _mm_set1_epi16(-1)); // units of 0x80 and above
        if (stops != PlainStops::None)
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        if (stops == PlainStops::LineBreaksAndSemicolons)
            stop = _mm_or_si128(stop, _mm_cmpeq_epi16(units, semicolon));
        if (_mm_movemask_epi8(stop) != 0)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        out += 8;
        p += 8;
    }
#else
    Q_UNUSED(out);
    Q_UNUSED(end);
    Q_UNUSED(stops);
#endif
    return p;
}
// Writes text at out, which has room for text.size() bytes; returns the end.
char *encodeInto(char *out, QStringView text);
// Writes text at out, which has room for text.size() bytes, with each line
// break (CR LF, CR or LF) made one blank, as SingleLine::of does; returns the end.
char *encodeSingleLine(char *out, QStringView text);

} // namespace Cp1250
