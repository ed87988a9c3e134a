#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The stored form of an application account password: PBKDF2-HMAC-SHA256 with a
// random salt, written as "$pbkdf2-sha256$" + iterations + "$" + salt + "$" + key,
// salt and key in base64. The text is at most 100 characters and cannot be taken
// for a password that an older program stored as it was typed.
namespace PasswordHash {

inline constexpr int kIterations = 100000;
inline constexpr int kSaltSize = 16;
inline constexpr int kKeySize = 32;
// Stored iteration counts above ten times our own are refused: a doctored file must
// not stall the login, while a later, stronger count still fits.
inline constexpr int kMaxIterations = 10 * kIterations;

QString prefix();

// A new salt from the system's random source every time.
QString hash(const QString &password);
QString hash(const QString &password, const QByteArray &salt, int iterations);

// True for every field that starts like the stored form, well formed or not.
bool isHashed(const QString &field);

// Checks a typed password against a stored field. A hashed field is checked by
// hashing the typed text with its salt and iterations (a malformed one never
// matches); any other field is a password stored as typed and is compared as it
// stands, through code page 1250. Both comparisons take the same time wherever
// the first difference lies.
bool matches(const QString &typed, const QString &field);

// Compares two byte strings of equal length without stopping at the first difference.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

} // namespace PasswordHash
