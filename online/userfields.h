#pragma once

#include <QString>

// The comments of a user record that history entries, battery entries and
// monitoring events carry for display.
struct UserFields {
    int UserID = 0;
    QString User1;
    QString User2;
    QString User3;
    QString User4;

    friend bool operator==(const UserFields &, const UserFields &) = default;
};
