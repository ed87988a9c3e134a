#include "sylk/sylkformat.h"

#include "model/cp1250.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// ESC (0x1B) is kept apart from the following letters so that it cannot swallow
// them as hexadecimal digits.
#define ESC "\x1b"

constexpr std::string_view kIdLine = "ID;PWXL;N;E\r\n"sv;
constexpr std::string_view kFormatPrefix = "P;P"sv;
constexpr std::string_view kLineEnd = "\r\n"sv;
constexpr std::string_view kDefaultFontLine = "P;FArial CE;M200\r\n"sv;
constexpr int kDefaultFontCount = 4;

constexpr std::array<std::string_view, 36> kNumberFormats = {
    "General"sv,
    "0"sv,
    "0.00"sv,
    "#,##0"sv,
    "#,##0.00"sv,
    "#,##0\\ _K_" ESC "NAe;;\\-#,##0\\ _K_" ESC "NAe"sv,
    "#,##0\\ _K_" ESC "NAe;;[Red]\\-#,##0\\ _K_" ESC "NAe"sv,
    "#,##0.00\\ _K_" ESC "NAe;;\\-#,##0.00\\ _K_" ESC "NAe"sv,
    "#,##0.00\\ _K_" ESC "NAe;;[Red]\\-#,##0.00\\ _K_" ESC "NAe"sv,
    "#,##0\\ \"$\";;\\-#,##0\\ \"$\""sv,
    "#,##0\\ \"$\";;[Red]\\-#,##0\\ \"$\""sv,
    "#,##0.00\\ \"$\";;\\-#,##0.00\\ \"$\""sv,
    "#,##0.00\\ \"$\";;[Red]\\-#,##0.00\\ \"$\""sv,
    "0%"sv,
    "0.00%"sv,
    "0.00E+00"sv,
    "##0.0E+0"sv,
    "#\" \"?/?"sv,
    "#\" \"?" "?/??"sv, // split: "??/" would read as a trigraph to older compilers
    "d/m/yyyy"sv,
    "d/mmm/yy"sv,
    "d/mmm"sv,
    "mmm/yy"sv,
    "h:mm\\ dop./odp."sv,
    "h:mm:ss\\ dop./odp."sv,
    "h:mm"sv,
    "h:mm:ss"sv,
    "d/m/yyyy\\ h:mm"sv,
    "mm:ss"sv,
    "mm:ss.0"sv,
    "@"sv,
    "[h]:mm:ss"sv,
    "_-* #,##0\\ \"$\"_-;;\\-* #,##0\\ \"$\"_-;;_-* \"-\"\\ \"$\"_-;;_-@_-"sv,
    "_-* #,##0\\ _K_" ESC "NAe_-;;\\-* #,##0\\ _K_" ESC "NAe_-;;_-* \"-\"\\ _K_" ESC "NAe_-;;_-@_-"sv,
    "_-* #,##0.00\\ \"$\"_-;;\\-* #,##0.00\\ \"$\"_-;;_-* \"-\"??\\ \"$\"_-;;_-@_-"sv,
    "_-* #,##0.00\\ _K_" ESC "NAe_-;;\\-* #,##0.00\\ _K_" ESC "NAe_-;;_-* \"-\"??\\ _K_" ESC "NAe_-;;_-@_-"sv,
};

#undef ESC

constexpr std::size_t computedHeaderSize()
{
    std::size_t size = kIdLine.size();
    for (const std::string_view format : kNumberFormats)
        size += kFormatPrefix.size() + format.size() + kLineEnd.size();
    return size + kDefaultFontCount * kDefaultFontLine.size();
}

// Readers locate the cell records by this offset; a change in the table must not move it.
static_assert(computedHeaderSize() == SylkFormat::kHeaderSize);

void append(QByteArray &out, std::string_view piece)
{
    out.append(piece.data(), static_cast<qsizetype>(piece.size()));
}

constexpr std::string_view kBreak = "\x1b :"sv;

// Writes the 14 decimals of a whole number below 10^15 straight from its digits,
// where no rounding can occur; 0 (nothing written) for any other value.
std::size_t integerText(char *out, double value)
{
    if (!(std::fabs(value) < 1e15) || value != std::trunc(value))
        return 0;
    char digits[16] = {};
    const auto magnitude = static_cast<unsigned long long>(std::fabs(value));
    const auto count = std::size_t(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    char *p = out;
    if (value < 0) // a negative zero is written without its sign
        *p++ = '-';
    *p++ = digits[0];
    *p++ = '.';
    p = std::copy(digits + 1, digits + count, p);
    p = std::fill_n(p, 15 - count, '0');
    const auto exponent = static_cast<int>(count) - 1;
    *p++ = 'E';
    *p++ = '+';
    *p++ = '0';
    *p++ = static_cast<char>('0' + exponent / 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    return std::size_t(p - out);
}

// Any other finite number, rounded to 15 significant digits with ties away from
// zero as the files have always been written. The C++ conversion rounds ties to
// even; an exact tie shows as a final 5 among 16 digits and then takes the slower
// locale-free Qt conversion.
std::size_t generalText(char *out, double value)
{
    char raw[40];
    const char *end = std::to_chars(raw, raw + sizeof raw, value, std::chars_format::scientific, 15).ptr;
    QByteArray slow;
    std::string_view text;
    if (*(std::find(static_cast<const char *>(raw), end, 'e') - 1) == '5') {
        slow = QByteArray::number(value, 'E', 14);
        text = std::string_view(slow.constData(), std::size_t(slow.size()));
    } else {
        end = std::to_chars(raw, raw + sizeof raw, value, std::chars_format::scientific, 14).ptr;
        text = std::string_view(raw, std::size_t(end - raw));
    }
    // Both write a sign and at least two exponent digits; the files hold at least three.
    const std::size_t e = text.find_first_of("eE");
    char *p = std::copy_n(text.data(), e, out);
    *p++ = 'E';
    *p++ = text[e + 1];
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3)
        p = std::fill_n(p, 3 - digits, '0');
    p = std::copy_n(text.data() + e + 2, digits, p);
    return std::size_t(p - out);
}

} // namespace

namespace SylkFormat {

QByteArray header()
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kHeaderSize));
    append(out, kIdLine);
    for (const std::string_view format : kNumberFormats) {
        append(out, kFormatPrefix);
        append(out, format);
        append(out, kLineEnd);
    }
    for (int i = 0; i < kDefaultFontCount; ++i)
        append(out, kDefaultFontLine);
    return out;
}

QByteArray fixedLines()
{
    return QByteArrayLiteral("F;P0;DG0G8;M255\r\nB;Y1;X1;D0 0 0 0\r\nO;D;V0;K47;G100 0.001\r\n");
}

char *writeNumberText(char *out, double value)
{
    const std::size_t size = integerText(out, value);
    return out + (size ? size : generalText(out, value));
}

QByteArray numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    char text[kNumberRoom];
    return QByteArray(text, writeNumberText(text, value) - text);
}

char *writeQuotedText(char *out, QStringView text)
{
    // One pass: ";" doubles, a CR LF pair or a lone CR or LF (which would end the
    // record line early) becomes ESC " :". Plain ASCII goes 8 units at a time
    // while 8 are left, then one by one.
    char *p = out;
    *p++ = '"';
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    while (c != end) {
        c = Cp1250::narrowPlainRun(p, c, end, Cp1250::PlainStops::LineBreaksAndSemicolons);
        if (c == end)
            break;
        const char16_t unit = *c++;
        if (unit >= 0x80) [[unlikely]] {
            *p++ = Cp1250::encodeUnit(unit);
        } else if (unit == u';') {
            *p++ = ';';
            *p++ = ';';
        } else if (unit == u'\r' || unit == u'\n') [[unlikely]] {
            p = std::copy(kBreak.begin(), kBreak.end(), p);
            if (unit == u'\r' && c != end && *c == u'\n')
                ++c;
        } else {
            *p++ = static_cast<char>(unit);
        }
    }
    // Trailing blanks and control characters go, and with them trailing line breaks.
    char *const body = out + 1;
    const auto trim = [&p, body] {
        while (p > body && static_cast<unsigned char>(p[-1]) <= 0x20)
            --p;
    };
    trim();
    const auto breakSize = std::ptrdiff_t(kBreak.size());
    while (p - body >= breakSize && std::equal(kBreak.begin(), kBreak.end(), p - breakSize)) {
        p -= breakSize;
        trim();
    }
    *p++ = '"';
    return p;
}

} // namespace SylkFormat
