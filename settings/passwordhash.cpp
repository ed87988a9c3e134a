/*
 * Creates and checks stored account passwords. hash() draws a salt and writes the prefixed text.
 * matches() either parses that text back through parse() and recomputes the key with deriveKey(),
 * or treats the field as a password stored as typed. The final byte comparison of both paths goes
 * through constantTimeEquals().
 */
#include "settings/passwordhash.h"

#include "model/cp1250.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <optional>

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");

// The password enters PBKDF2 as UTF-8 bytes, so hashing and checking agree only while both go
// through this function.
QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              PasswordHash::kKeySize);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Splits the text after the prefix at '$' into exactly three parts; any part out of shape gives
// nullopt, which matches() treats as no match.
std::optional<Parsed> parse(const QString &field)
{
    if (!field.startsWith(kPrefix))
        return std::nullopt;
    const QStringList parts = field.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return std::nullopt;
    Parsed parsed;
    bool ok = false;
    parsed.iterations = parts.at(0).toInt(&ok, 10);
    // The cap is checked before deriveKey runs, so a field asking for 5000000 iterations is
    // refused without any hashing.
    if (!ok || parsed.iterations < 1 || parsed.iterations > PasswordHash::kMaxIterations)
        return std::nullopt;
    const auto decode = [](const QString &text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts.at(1));
    const auto key = decode(parts.at(2));
    // A decoded key of any length other than kKeySize could never equal a derived key, so the
    // field is refused here.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != PasswordHash::kKeySize)
        return std::nullopt;
    parsed.salt = salt.decoded;
    parsed.key = key.decoded;
    return parsed;
}

} // namespace

namespace PasswordHash {

QString prefix()
{
    return kPrefix;
}

QString hash(const QString &password)
{
    // Words of 32 bits fill exactly kSaltSize bytes: 16 / 4 = 4 words, whose bytes then become the
    // salt.
    std::array<quint32, kSaltSize / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), kSaltSize);
    return hash(password, salt, kIterations);
}

QString hash(const QString &password, const QByteArray &salt, int iterations)
{
    return kPrefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(deriveKey(password, salt, iterations).toBase64());
}

bool isHashed(const QString &field)
{
    return field.startsWith(kPrefix);
}

bool matches(const QString &typed, const QString &field)
{
    if (isHashed(field)) {
        const std::optional<Parsed> parsed = parse(field);
        return parsed && constantTimeEquals(deriveKey(typed, parsed->salt, parsed->iterations), parsed->key);
    }
    // A typed character that code page 1250 lacks cannot be part of a stored password.
    const QByteArray bytes = Cp1250::encode(typed);
    if (Cp1250::decode(bytes) != typed)
        return false;
    return constantTimeEquals(bytes, Cp1250::encode(field));
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace PasswordHash
