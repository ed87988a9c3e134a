#include "model/cp1250.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80..0xFF. The five bytes that the code page leaves
// undefined map to the C1 controls of the same value, so that any byte survives a round trip.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

char16_t unitOf(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80];
}

// Byte for every UTF-16 code unit; '?' where the code page has none.
const std::array<char, 0x10000> &reverseTable()
{
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> t;
        t.fill('?');
        for (int b = 0; b < 0x80; ++b)
            t[b] = static_cast<char>(b);
        for (std::size_t i = 0; i < kHighHalf.size(); ++i)
            t[kHighHalf[i]] = static_cast<char>(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

namespace Cp1250 {

QString decode(QByteArrayView bytes)
{
    // Most texts are plain ASCII, which the Latin-1 conversion copies many bytes at a time.
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    if (high < 0x80 && !bytes.isEmpty())
        return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    decodeInto(reinterpret_cast<char16_t *>(text.data()), bytes);
    return text;
}

char16_t *decodeInto(char16_t *out, QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
#if defined(__SSE2__)
    // Plain ASCII, as most of a file is, widens 8 bytes at a time.
    while (end - p >= 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(eight) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
            out += 8;
            p += 8;
            continue;
        }
        for (const char *const stop = p + 8; p != stop; ++p)
            *out++ = unitOf(*p);
    }
#endif
    for (; p != end; ++p)
        *out++ = unitOf(*p);
    return out;
}

QChar decodeByte(char byte)
{
    return QChar(unitOf(byte));
}

char encodeUnit(char16_t unit)
{
    return reverseTable()[unit];
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
            continue;
        }
        *out++ = reverseTable()[u];
    }
    return bytes;
}

char *encodeInto(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const std::array<char, 0x10000> &table = reverseTable();
    while (p != end) {
        // Eight units at a time while they are plain; the rest, and what stops a run, one by one.
        if (end - p >= 8) {
            const char16_t *const run = narrowPlainRun(out, p, end, PlainStops::None);
            if (run != p) {
                p = run;
                continue;
            }
        }
        *out++ = table[*p++];
    }
    return out;
}

char *encodeSingleLine(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const std::array<char, 0x10000> &table = reverseTable();
    while (p != end) {
        if (end - p >= 8) {
            const char16_t *const run = narrowPlainRun(out, p, end, PlainStops::LineBreaks);
            if (run != p) {
                p = run;
                continue;
            }
        }
        const char16_t u = *p++;
        if (u == u'\r' || u == u'\n') {
            *out++ = ' ';
            if (u == u'\r' && p != end && *p == u'\n')
                ++p;
        } else {
            *out++ = table[u];
        }
    }
    return out;
}

} // namespace Cp1250
