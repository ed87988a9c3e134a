#include "online/listsort.h"

#include "model/cp1250.h"

namespace ListSort {

Key textKey(const QString &text)
{
    Key k;
    k.text = Cp1250::encode(text);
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
