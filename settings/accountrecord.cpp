/*
 * Packs an account into its fixed record and back. Each text goes into a zeroed field at its
 * offset in code page 1250 and the rights go in as one byte. storedText gives the form a text
 * takes after such a round trip.
 */
#include "settings/accountrecord.h"

#include "model/cp1250.h"

namespace {

void putText(QByteArray &record, int offset, const QString &text)
{
    const QByteArray bytes = Cp1250::encode(text.left(AccountRecord::kMaxText));
    // Only the encoded bytes are replaced; the rest of the field keeps the zeros the record was
    // created with.
    record.replace(offset, bytes.size(), bytes);
}

QString takeText(QByteArrayView record, int offset)
{
    QByteArrayView field = record.sliced(offset, AccountRecord::kMaxText);
    const qsizetype end = field.indexOf('\0');
    if (end >= 0)
        field = field.first(end);
    return Cp1250::decode(field.toByteArray());
}

} // namespace

QByteArray AccountRecord::encode() const
{
    QByteArray record(kSize, '\0');
    putText(record, kNameOffset, name);
    putText(record, kPasswordOffset, password);
    record[kRightsOffset] = administrator ? 1 : 0;
    putText(record, kProfileOffset, profileName);
    return record;
}

AccountRecord AccountRecord::decode(QByteArrayView bytes)
{
    AccountRecord account;
    // Too short input yields an empty, non-administrator account.
    if (bytes.size() < kSize)
        return account;
    account.name = takeText(bytes, kNameOffset);
    account.password = takeText(bytes, kPasswordOffset);
    account.administrator = bytes[kRightsOffset] != 0;
    account.profileName = takeText(bytes, kProfileOffset);
    return account;
}

QString AccountRecord::storedText(const QString &text)
{
    QString stored = Cp1250::decode(Cp1250::encode(text.left(kMaxText)));
    const qsizetype end = stored.indexOf(QChar(0));
    if (end >= 0)
        stored.truncate(end);
    return stored;
}
