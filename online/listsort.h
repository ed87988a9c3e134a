#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <numeric>
#include <vector>

// Sorting of the history and the battery list. The order is that of a bubble
// sort of the list (equal entries keep their order, in both directions), found
// in O(n log n); the entry at `current` is followed to its new place.
namespace ListSort {

// A column's value as it is compared: numbers numerically, texts by their
// code page 1250 character codes (case-sensitive).
struct Key {
    qint64 number = 0;
    QByteArray text;

    friend bool operator<(const Key &a, const Key &b)
    {
        return a.number != b.number ? a.number < b.number : a.text < b.text;
    }
};

Key textKey(const QString &text);
Key numberKey(qint64 number);
// Times to the millisecond, without a time zone conversion.
Key timeKey(const QDateTime &time);

// Sorts list by key(entry); returns the new index of the entry that was at
// current (current itself when it is outside the list).
template<typename T, typename KeyOf>
int sort(QList<T> &list, KeyOf key, bool ascending, int current)
{
    const qsizetype n = list.size();
    std::vector<Key> keys;
    keys.reserve(std::size_t(n));
    for (const T &entry : list)
        keys.push_back(key(entry));
    std::vector<qsizetype> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[b] < keys[a]; });
    QList<T> sorted;
    sorted.reserve(n);
    int newCurrent = current;
    for (qsizetype i = 0; i < n; ++i) {
        sorted.append(std::move(list[order[std::size_t(i)]]));
        if (order[std::size_t(i)] == current)
            newCurrent = int(i);
    }
    list = std::move(sorted);
    return newCurrent;
}

} // namespace ListSort
