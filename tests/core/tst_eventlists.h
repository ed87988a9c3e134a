#pragma once

// What the history and battery list tests share: files in a scratch folder,
// user records to take user fields from, the wait for a list's stores, and the
// bubble sort that the sort of both lists must match.
#include "model/cp1250.h"
#include "model/userrecord.h"
#include "online/liststore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace EventListsTest {

inline QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Waits until the list's file holds what was last handed over; false when a store failed.
template<typename List>
bool settle(List &list)
{
    return list.store().finish(QDeadlineTimer(10000));
}

inline UserRecord record(const QString &code, const QString &button, int userId, const QString &user1,
                         const QString &user2 = {})
{
    UserRecord r;
    r.empty = false;
    r.code = code;
    r.button = button;
    r.userId = userId;
    r.user1 = user1;
    r.user2 = user2;
    return r;
}

// Entry 0 is no record.
inline RecordList records(const QList<UserRecord> &list)
{
    RecordList out{UserRecord{}};
    out.append(list);
    return out;
}

// -1, 0 or 1 as the lists compare texts: by their code page 1250 character codes.
inline int compareText(const QString &a, const QString &b)
{
    const QByteArray x = Cp1250::encode(a);
    const QByteArray y = Cp1250::encode(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

template<typename T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The reference order: a bubble sort of the list itself that follows the current entry.
template<typename T>
int bubbleSort(QList<T> &list, const std::function<int(const T &, const T &)> &compare, bool ascending, int current)
{
    const qsizetype n = list.size();
    for (qsizetype p = 0; p + 1 < n; ++p) {
        for (qsizetype r = 0; r + p + 1 < n; ++r) {
            const int c = compare(list.at(r), list.at(r + 1));
            if (ascending ? c > 0 : c < 0) {
                list.swapItemsAt(r, r + 1);
                if (current == r)
                    current = int(r + 1);
                else if (current == r + 1)
                    current = int(r);
            }
        }
    }
    return current;
}

// A few values each, so that many entries tie on every field.
inline QString pick(QRandomGenerator &g, const QStringList &values)
{
    return values.at(int(g.bounded(int(values.size()))));
}

inline const QStringList &sampleTexts()
{
    static const QStringList texts{QString(), QStringLiteral("Gate"), QStringLiteral("gate"),
                                   QStringLiteral("Šimon"), QStringLiteral("Zdeněk"), QStringLiteral("Čeněk"),
                                   QStringLiteral("Gate 2"),
                                   // Long texts alike in their first 16 characters.
                                   QStringLiteral("Entrance gate north"), QStringLiteral("Entrance gate nor"),
                                   QStringLiteral("Entrance gate north wing"), QStringLiteral("Entrance gate nortŠ")};
    return texts;
}

} // namespace EventListsTest
