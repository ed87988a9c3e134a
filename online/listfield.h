#pragma once

#include "online/listsort.h"
#include "online/userfields.h"

#include <QList>

#include <array>

// A field shown in a column of the history or the battery view, and its sort key.
enum class ListField { Serial, Button, Time, LowBattery, State, UserId, User1, User2, User3, User4 };

// The value of a user field as it sorts.
inline ListSort::Key userFieldKey(const UserFields &u, ListField field)
{
    switch (field) {
    case ListField::UserId:
        return ListSort::numberKey(u.userId);
    case ListField::User1:
        return ListSort::textKey(u.user1);
    case ListField::User2:
        return ListSort::textKey(u.user2);
    case ListField::User3:
        return ListSort::textKey(u.user3);
    case ListField::User4:
        return ListSort::textKey(u.user4);
    default:
        return {};
    }
}

namespace ListColumns {

// The shown user fields (user ID, user 1 .. user 4) after the fixed columns.
inline QList<ListField> withUserFields(QList<ListField> fixed, const std::array<bool, 5> &visible)
{
    const ListField user[] = {ListField::UserId, ListField::User1, ListField::User2, ListField::User3, ListField::User4};
    for (int i = 0; i < 5; ++i) {
        if (visible[std::size_t(i)])
            fixed.append(user[i]);
    }
    return fixed;
}

// History view: serial, button, time, battery, then the shown user fields.
inline QList<ListField> history(const std::array<bool, 5> &visible)
{
    return withUserFields({ListField::Serial, ListField::Button, ListField::Time, ListField::LowBattery}, visible);
}

// Battery view: serial, state, time, then the shown user fields.
inline QList<ListField> battery(const std::array<bool, 5> &visible)
{
    return withUserFields({ListField::Serial, ListField::State, ListField::Time}, visible);
}

} // namespace ListColumns
