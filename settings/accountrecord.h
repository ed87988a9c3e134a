#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One application user account as stored in the accounts file: a record of 304
// bytes holding the name, the password field, the rights and the name of the
// connection profile that is opened when the user logs in.
struct AccountRecord {
    static constexpr int kSize = 304;
    static constexpr int kTextField = 101;
    // Characters kept of each text; the rest of its field is zero.
    static constexpr int kMaxText = 100;
    static constexpr int kNameOffset = 0;
    static constexpr int kPasswordOffset = 101;
    static constexpr int kRightsOffset = 202;
    static constexpr int kProfileOffset = 203;

    QString name;
    // The stored password field: the hashed form, or an older password as typed.
    QString password;
    bool administrator = false;
    QString profileName; // empty for none

    // Texts are cut to 100 characters in code page 1250.
    QByteArray encode() const;
    // bytes must hold kSize bytes; each text ends at its first zero byte.
    static AccountRecord decode(QByteArrayView bytes);
    // A text as the record keeps it: code page 1250, at most 100 characters.
    static QString storedText(const QString &text);

    bool operator==(const AccountRecord &) const = default;
};
