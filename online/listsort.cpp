/*
 * Turns values into the keys ListSort::sort compares: a text becomes code page 1250 bytes, eight
 * per word in head and next with the first byte highest and missing places zero, the rest in tail;
 * a time becomes milliseconds since Julian day zero.
 */
#include "online/listsort.h"

#include "model/cp1250.h"

namespace ListSort {

namespace {

inline quint8 byteOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? quint8(u) : quint8(Cp1250::encodeUnit(u));
}

} // namespace

Key textKey(const QString &text)
{
    Key k;
    k.length = text.size();
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < 8; ++i)
        k.head = (k.head << 8) | (i < n ? byteOf(c[i]) : 0u);
    for (qsizetype i = 8; i < 16; ++i)
        k.next = (k.next << 8) | (i < n ? byteOf(c[i]) : 0u);
    if (n > 16) {
        k.tail.resize(n - 16);
        for (qsizetype i = 16; i < n; ++i)
            k.tail[i - 16] = char(byteOf(c[i]));
    }
    return k;
}

Key numberKey(qint64 number)
{
    Key k;
    k.number = number;
    return k;
}

Key timeKey(const QDateTime &time)
{
    return numberKey(time.date().toJulianDay() * 86400000LL + time.time().msecsSinceStartOfDay());
}

} // namespace ListSort
