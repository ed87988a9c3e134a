/*
 * Carries the session with one receiver. identify() reads the identification block, parses five
 * 4-digit addresses from it, reads the type identifier and password, and loads the type definition
 * through loadType(). It writes receiverType only when every step succeeded. readBlock is the read
 * primitive under all reads: it checks the range and read type, then tries up to three times and
 * accepts only a clean reply line. Failures are added as entries to the link's message queue.
 * open() creates the TransferWorker only after identification succeeds, and close() frees it
 * before closing the link.
 */
#include "protocol/receiversession.h"

#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "model/cp1250.h"
#include "model/rxdefinitions.h"
#include "protocol/receivercommands.h"
#include "protocol/transferworker.h"

namespace {

constexpr int kTransferError = 110;
constexpr int kPasswordCheckError = 112;
constexpr int kWriteError = 114;
constexpr int kTypeNotFound = 90;
constexpr int kPasswordMismatch = 92;
constexpr int kPasswordTooLong = 100;
constexpr int kAddressOutOfRange = 122;
constexpr int kTypeNotReadable = 123;
constexpr int kReadTries = 3;
constexpr int kRelayTries = 3;
constexpr int kMaxPassword = 16;
constexpr int kTypeIdBytes = 8;

bool isUpperHex(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

} // namespace

ReceiverSession::ReceiverSession(ReceiverLink &link, const AppPaths &paths)
    : m_link(link)
    , m_paths(paths)
{
}

ReceiverSession::~ReceiverSession()
{
    // Freed in the destructor body, which runs before any member is destroyed.
    worker.reset();
}

MessageQueue &ReceiverSession::messages()
{
    return m_link.messages;
}

UserMessage ReceiverSession::joined(int a, int b, const QString &separator) const
{
    // With the " - " separator, entry a gets the text of entry b as its argument, and value()
    // yields an empty string when b is outside the table. Any other separator joins both texts
    // only when both indexes exist; otherwise entry a is used alone.
    if (separator == QStringLiteral(" - "))
        return UserMessage::fromEntry(a, m_texts.value(b));
    if (a < m_texts.size() && b < m_texts.size())
        return UserMessage::fromText(m_texts.at(a) + separator + m_texts.at(b));
    return UserMessage::fromEntry(a);
}

bool ReceiverSession::hexToInt(const QString &text, int &value)
{
    if (text.size() > 8)
        return false;
    // The value is built unsigned, so 8 digits cannot overflow before the cast to int.
    quint32 v = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return false;
        v = v * 16 + quint32(digit);
    }
    value = int(v);
    return true;
}

QString ReceiverSession::hexToText(const QString &hex)
{
    QByteArray bytes;
    // Only whole pairs are taken, and an odd last digit is ignored. For example, "41FF42" gives
    // the bytes 41, blank and 42, which decode as "A B".
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        int b = 0;
        if (!hexToInt(hex.mid(i, 2), b) || b == 0x00 || b == 0xFF)
            b = ' ';
        bytes.append(char(b));
    }
    QString text = Cp1250::decode(bytes);
    // Trailing blanks are dropped, so text that was all 00 or FF comes back empty.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool ReceiverSession::readBlock(QChar type, int address, int count, QString &hex, const std::atomic<bool> *stop)
{
    // A range past FFFF would not fit the record's 4-digit addresses.
    if (address < 0 || address >= 0x10000 || count < 1 || address + count - 1 > 0xFFFF) {
        // For example, address 0xFFF8 with count 16 would end at 0x10007, so it is refused.
        messages().add(UserMessage::fromEntry(kAddressOutOfRange));
        return false;
    }
    if (type != QLatin1Char('1') && type != QLatin1Char('7') && type != QLatin1Char('9')) {
        messages().add(UserMessage::fromEntry(kTypeNotReadable));
        return false;
    }
    const QString record = ReceiverCommands::readBlock(type, address, count);
    // readData is asked for digits + 8 characters. The data starts at offset 5, and CR LF must
    // follow it directly.
    const int digits = 2 * count;
    // The stop flag is only looked at from the second try on, so one try always happens unless the
    // link is already cancelled. A failed send or read moves on to the next try.
    for (int attempt = 0; attempt < kReadTries && !m_link.cancel && !(attempt > 0 && stop && *stop); ++attempt) {
        if (!m_link.sendCommand(record))
            continue;
        QString line;
        if (!m_link.readData(digits + 8, line))
            continue;
        const QString data = line.mid(5, digits);
        // A line disturbed on its way is read again rather than taken into memory.
        if (line.at(digits + 5) == QLatin1Char('\r') && line.at(digits + 6) == QLatin1Char('\n') && isUpperHex(data)) {
            hex = data;
            return true;
        }
    }
    return false;
}

bool ReceiverSession::readText(int address, int bytes, QString &text)
{
    QString hex;
    // Always reads a full 16-byte block and keeps only the first `bytes` of it; for the type
    // identifier that is 8 bytes, or 16 digits.
    if (!readBlock(QLatin1Char('9'), address, ReceiverCommands::kTextBytes, hex))
        return false;
    text = hexToText(hex.left(2 * bytes));
    return true;
}

bool ReceiverSession::readTypeId(QString &text)
{
    return readText(receiverType.typeIdAddress, kTypeIdBytes, text);
}

bool ReceiverSession::readPassword(QString &text)
{
    return readText(receiverType.passwordAddress, ReceiverCommands::kTextBytes, text);
}

bool ReceiverSession::loadType(ReceiverType &device)
{
    ReceiverType found;
    // The definition's own message is added only when it is not null. identify() then adds its
    // not-found entry as well.
    const RxDefinitions::LoadResult result = RxDefinitions::loadForLogin(m_paths.rxDef(), device.typeId, found);
    if (!result.ok()) {
        if (!result.message.isNull())
            messages().add(result.message);
        return false;
    }
    // Only definition fields are copied. The addresses, password and type id read from the
    // receiver stay as they are in device.
    device.name = found.name;
    device.relayCount = found.relayCount;
    device.emptyPattern = found.emptyPattern;
    // The erased pattern is not loaded but derived: as many F digits as the empty pattern has
    // digits.
    device.erasedPattern = QString(found.emptyPattern.size(), QLatin1Char('F'));
    device.decodeMap = found.decodeMap;
    device.encodeMap = found.encodeMap;
    device.eraseBlock = found.eraseBlock;
    return true;
}

bool ReceiverSession::loadCurrentType()
{
    return loadType(receiverType);
}

bool ReceiverSession::identify()
{
    const UserMessage failed = joined(kTransferError, kPasswordCheckError, QStringLiteral(" - "));
    QString hex;
    if (!readBlock(QLatin1Char('1'), ReceiverCommands::kIdentificationAddr, ReceiverCommands::kBlockBytes, hex)) {
        // The failure is reported only when the link records an error above 0; otherwise it
        // returns false without a message.
        if (m_link.lastError() > 0)
            messages().add(failed);
        return false;
    }
    // Works on a copy, so receiverType is left untouched on every failure path below.
    ReceiverType d = receiverType;
    bool ok = hex.size() == 32;
    // The 32 digits hold five 4-digit words in this order: memory start, memory end, event
    // address, type id address and password address. The last 12 digits are not parsed.
    int *words[] = {&d.memoryStart, &d.memoryEnd, &d.eventAddress, &d.typeIdAddress, &d.passwordAddress};
    for (int i = 0; ok && i < 5; ++i)
        ok = hexToInt(hex.mid(4 * i, 4), *words[i]);
    // A memory that ends before it starts cannot be transferred.
    if (!ok || d.memoryEnd < d.memoryStart) {
        messages().add(failed);
        return false;
    }
    QString typeHex;
    // The type id is read as a full block and cut to 8 bytes below. The password goes through
    // readText.
    if (!readBlock(QLatin1Char('9'), d.typeIdAddress, ReceiverCommands::kBlockBytes, typeHex)
        || !readText(d.passwordAddress, ReceiverCommands::kTextBytes, d.password)) {
        messages().add(failed);
        return false;
    }
    d.typeId = hexToText(typeHex.left(2 * kTypeIdBytes));
    if (!loadType(d)) {
        messages().add(UserMessage::fromEntry(kTypeNotFound));
        return false;
    }
    // Memory bytes divided by bytes per record, where the empty pattern has two digits per byte.
    // For example, start 0x0000, end 0x0FFF and a 32-digit pattern give 4096 / 16 = 256 records.
    d.recordCount = (d.memoryEnd - d.memoryStart + 1) / (d.emptyPattern.size() / 2);
    receiverType = d;
    return true;
}

bool ReceiverSession::verifyPassword()
{
    QString name;
    QString password;
    if (readTypeId(name) && readPassword(password)) {
        // Both values must equal what identify() stored. A failed read is reported as a transfer
        // error; a difference is reported as a mismatch.
        if (name == receiverType.typeId && password == receiverType.password)
            return true;
        messages().add(UserMessage::fromEntry(kPasswordMismatch));
        return false;
    }
    messages().add(joined(kTransferError, kPasswordCheckError, QStringLiteral(" ")));
    return false;
}

bool ReceiverSession::changePassword(const QString &password)
{
    // Refused before anything goes to the receiver.
    if (password.size() > kMaxPassword) {
        messages().add(UserMessage::fromEntry(kPasswordTooLong));
        return false;
    }
    verifyPassword();
    // Sent once, without retry. identify() then reads everything back, so receiverType.password
    // holds what the receiver now has.
    if (!m_link.sendCommand(ReceiverCommands::writePassword(receiverType.passwordAddress, password))) {
        messages().add(joined(kTransferError, kWriteError, QStringLiteral(" - ")));
        return false;
    }
    return identify();
}

bool ReceiverSession::sendRelayRecord(const QString &record)
{
    // Stops early once the link's cancel is set. It adds no message, so reporting is left to the
    // caller.
    for (int attempt = 0; attempt < kRelayTries && !m_link.cancel; ++attempt) {
        if (m_link.sendCommand(record))
            return true;
    }
    return false;
}

bool ReceiverSession::open()
{
    // A link that is already connected is reused as it is.
    if (!m_link.isConnected() && !m_link.open())
        return false;
    if (!identify())
        return false;
    // The worker is created only after identification succeeds; on failure the existing worker is
    // left alone.
    worker = std::make_unique<TransferWorker>(*this);
    return true;
}

void ReceiverSession::close()
{
    // The worker goes first, while the link is still open.
    worker.reset();
    m_link.close();
}
