#pragma once

#include "online/listsort.h"
#include "online/userfields.h"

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
