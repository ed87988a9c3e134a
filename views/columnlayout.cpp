/*
 * Converts a column layout to and from the comma-terminated text the settings keep. The first
 * number is the shown count and up to 60 column kinds follow; slots not given stay at the filler
 * kind 100.
 */
#include "views/columnlayout.h"

#include <algorithm>

namespace {

// Position, serial number, type, button, the relay-mask columns, the user fields,
// and the two columns of relays 1..20.
bool isColumnKind(int kind)
{
    // 0..11 are the fixed and user columns, 21..60 the function and time columns of relays 1..20;
    // 99 and 100 pass as they are.
    return (kind >= 0 && kind <= 11) || (kind >= 21 && kind <= 60) || kind == ColumnLayout::kBadKind
        || kind == ColumnLayout::kNoKind;
}

} // namespace

QString ColumnLayout::defaultMultiText()
{
    return QStringLiteral("11,7,8,9,10,11,0,1,2,3,21,41,22,42,23,43,24,44,25,45,26,46,27,47,28,48,29,49,30,50,31,51,"
                          "32,52,33,53,34,54,35,55,36,56,37,57,38,58,39,59,");
}

QString ColumnLayout::defaultSingleText()
{
    return QStringLiteral("12,7,8,9,10,11,0,1,2,3,4,5,6,");
}

QList<int> parseColumnList(const QString &text)
{
    QList<int> numbers;
    qsizetype start = 0;
    for (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0;
         comma = text.indexOf(QLatin1Char(','), start)) {
        bool ok = false;
        const int value = QStringView(text).mid(start, comma - start).toInt(&ok, 10);
        // A bad token keeps the place it would have held, so later kinds keep their slots.
        numbers.append(ok ? value : ColumnLayout::kBadKind);
        start = comma + 1;
    }
    return numbers;
}

ColumnLayout ColumnLayout::fromText(const QString &text)
{
    const QList<int> numbers = parseColumnList(text);
    ColumnLayout layout;
    if (!numbers.isEmpty())
        layout.count = numbers.first();
    // Empty text makes this -1 and leaves every slot at 100. A bad first token gives count 99. For
    // example, "3,0,12," gives count 3 and kinds 0 and 99.
    const qsizetype kinds = std::min<qsizetype>(numbers.size() - 1, kSlots);
    for (qsizetype i = 0; i < kinds; ++i) {
        // A number that names no column would make the view index past its tables.
        const int kind = numbers.at(i + 1);
        layout.kinds[static_cast<std::size_t>(i)] = isColumnKind(kind) ? kind : kBadKind;
    }
    return layout;
}

QString ColumnLayout::toText() const
{
    QString text = QString::number(count) + QLatin1Char(',');
    for (const int kind : kinds)
        text += QString::number(kind) + QLatin1Char(',');
    return text;
}
