#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

// Sorting of the history and the battery list. The order is that of a bubble
// sort of the list (equal entries keep their order, in both directions), found
// in O(n log n) by a sort whose last tie-breaker is the place in the list; the
// entry at `current` is followed to its new place.
namespace ListSort {

// A column's value as it is compared: numbers numerically, texts by their
// code page 1250 character codes (case-sensitive), as a byte string would.
// A text's first 16 bytes are held in two words, so that most comparisons
// never look further; the rest and the length decide the remaining ties.
struct Key {
    qint64 number = 0;
    quint64 head = 0; // bytes 1-8, the first in the highest byte
    quint64 next = 0; // bytes 9-16
    QByteArray tail;  // bytes from 17 on
    qsizetype length = 0;

    friend bool operator<(const Key &a, const Key &b)
    {
        if (a.number != b.number)
            return a.number < b.number;
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        // Equal up to the shorter one (zero bytes included): the shorter comes first.
        return a.length < b.length;
    }
};

Key textKey(const QString &text);
Key numberKey(qint64 number);
// Times to the millisecond, without a time zone conversion.
Key timeKey(const QDateTime &time);

// Sorts list by key(entry); returns the new index of the entry that was at
// current (current itself when it is outside the list). moved tells whether
// any entry changed its place.
template<typename T, typename KeyOf>
int sort(QList<T> &list, KeyOf key, bool ascending, int current, bool *moved = nullptr)
{
    const qsizetype n = list.size();
    // The leading words travel with the index, so that the sort works on a
    // small contiguous array; the rest of a key is looked up only on a tie.
    struct Item {
        qint64 number;
        quint64 head;
        quint64 next;
        qint32 length; // of a text; over 16 its tail decides before the length
        qint32 index;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(n));
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        keys.push_back(key(list.at(i)));
        const Key &k = keys.back();
        items.push_back({k.number, k.head, k.next, qint32(std::min<qsizetype>(k.length, 1 << 30)), qint32(i)});
    }
    // Equal keys keep their order by their index, in either direction.
    const auto before = [&keys, ascending](const Item &a, const Item &b) {
        if (a.number != b.number)
            return ascending ? a.number < b.number : b.number < a.number;
        if (a.head != b.head)
            return ascending ? a.head < b.head : b.head < a.head;
        if (a.next != b.next)
            return ascending ? a.next < b.next : b.next < a.next;
        if (a.length > 16 || b.length > 16) {
            const Key &ka = keys[std::size_t(a.index)];
            const Key &kb = keys[std::size_t(b.index)];
            if (ka < kb)
                return ascending;
            if (kb < ka)
                return !ascending;
        } else if (a.length != b.length) {
            return ascending ? a.length < b.length : b.length < a.length;
        }
        return a.index < b.index;
    };
    std::sort(items.begin(), items.end(), before);
    std::vector<qsizetype> order(static_cast<std::size_t>(n));
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        order[std::size_t(i)] = items[std::size_t(i)].index;
        any = any || order[std::size_t(i)] != i;
    }
    if (moved)
        *moved = any;
    if (!any)
        return current;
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
