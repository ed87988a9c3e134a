#pragma once

#include <QString>

// The comments of a user record that history entries, battery entries and
// monitoring events carry for display.
struct UserFields {
    int userId = 0;
    QString user1;
    QString user2;
    QString user3;
    QString user4;

    friend bool operator==(const UserFields &, const UserFields &) = default;
};
