#include "sylk/sylkformat.h"

#include "model/cp1250.h"

#include <array>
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

const QByteArray kBreak = QByteArrayLiteral("\x1b :");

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

QByteArray numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // QByteArray::number always uses "." and writes at least two exponent digits.
    QByteArray text = QByteArray::number(value, 'E', 14);
    const qsizetype e = text.indexOf('E');
    if (e < 0 || e + 2 > text.size())
        return text;
    const qsizetype digits = text.size() - (e + 2);
    if (digits < 3)
        text.insert(e + 2, QByteArray(3 - digits, '0'));
    return text;
}

void appendQuotedText(std::string &out, const QString &text)
{
    // One pass: ";" doubles, a CR LF pair or a lone CR or LF (which would end the
    // record line early) becomes ESC " :".
    const std::size_t start = out.size();
    out += '"';
    const qsizetype size = text.size();
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = chars[i].unicode();
        if (unit == u';') {
            out += ";;";
        } else if (unit == u'\r' || unit == u'\n') {
            out.append(kBreak.constData(), std::size_t(kBreak.size()));
            if (unit == u'\r' && i + 1 < size && chars[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out += Cp1250::encodeUnit(unit);
        }
    }
    // Trailing blanks and control characters go, and with them trailing line breaks.
    const std::size_t body = start + 1;
    const auto trim = [&out, body] {
        while (out.size() > body && static_cast<unsigned char>(out.back()) <= 0x20)
            out.pop_back();
    };
    trim();
    while (out.size() >= body + std::size_t(kBreak.size())
           && out.compare(out.size() - std::size_t(kBreak.size()), std::size_t(kBreak.size()), kBreak.constData()) == 0) {
        out.resize(out.size() - std::size_t(kBreak.size()));
        trim();
    }
    out += '"';
}

} // namespace SylkFormat
