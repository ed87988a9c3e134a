/*
 * Talks to the receiver through TKomunikace in retried block reads and password writes, and turns
 * the replies into a TDevice. Identify reads the identification block, then the type identifier
 * and password at the addresses that block names, and loads the type's definition; only then does
 * it replace Device. Init runs Identify after opening the link and creates Kom only on success.
 * Failures are reported by adding messages to the link's queue, and the joined ones are built from
 * the language table set by setTexts.
 */
#include "protocol/trx.h"

#include "link/messagequeue.h"
#include "link/tkomunikace.h"
#include "model/cp1250.h"
#include "model/rxdefinitions.h"
#include "protocol/rxcommands.h"
#include "protocol/tkom.h"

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

// Accepts only 0-9 and A-F, so data with lower-case or other characters counts as disturbed; the
// empty text passes.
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

TRx::TRx(TKomunikace &link, const AppPaths &paths)
    : m_link(link)
    , m_paths(paths)
{
}

TRx::~TRx()
{
    // Kom is freed first, while the members it may reach through this object still exist; in the
    // default order it would be destroyed after them.
    Kom.reset();
}

MessageQueue &TRx::messages()
{
    return m_link.Messages;
}

UserMessage TRx::joined(int a, int b, const QString &separator) const
{
    // With this separator, entry b becomes a parameter of entry a (empty when b is outside the
    // table). Any other separator joins the two texts, falling back to entry a alone when either
    // one is missing.
    if (separator == QStringLiteral(" - "))
        return UserMessage::fromEntry(a, m_texts.value(b));
    if (a < m_texts.size() && b < m_texts.size())
        return UserMessage::fromText(m_texts.at(a) + separator + m_texts.at(b));
    return UserMessage::fromEntry(a);
}

bool TRx::HexToInt(const QString &text, int &value)
{
    // Nine or more digits are refused; eight always fit the 32-bit accumulator.
    if (text.size() > 8)
        return false;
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

QString TRx::HexToText(const QString &hex)
{
    QByteArray bytes;
    // Pairs are taken from the start, and an odd last digit is ignored. A pair that is not hex
    // also becomes a blank. For example, "41420000" gives "AB" plus two blanks, which are then
    // chopped to "AB".
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        int b = 0;
        if (!HexToInt(hex.mid(i, 2), b) || b == 0x00 || b == 0xFF)
            b = ' ';
        bytes.append(char(b));
    }
    QString text = Cp1250::decode(bytes);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool TRx::ReadBlock(QChar type, int address, int count, QString &hex)
{
    // A range past FFFF would not fit the record's 4-digit addresses.
    if (address < 0 || address >= 0x10000 || count < 1 || address + count - 1 > 0xFFFF) {
        messages().add(UserMessage::fromEntry(kAddressOutOfRange));
        return false;
    }
    if (type != QLatin1Char('1') && type != QLatin1Char('7') && type != QLatin1Char('9')) {
        messages().add(UserMessage::fromEntry(kTypeNotReadable));
        return false;
    }
    const QString record = RxCommands::readBlock(type, address, count);
    const int digits = 2 * count;
    // Up to three tries, ended early by the link's Cancel. A failed send or receive just moves on
    // to the next try, so a false return adds no message here.
    for (int attempt = 0; attempt < kReadTries && !m_link.Cancel; ++attempt) {
        if (!m_link.PosliPrikaz(record))
            continue;
        QString line;
        if (!m_link.PrijemDat(digits + 8, line))
            continue;
        // The reply has five characters before the data, then the data digits and CR LF: for 16
        // bytes, the data are the 32 characters from index 5, and CR and LF sit at 37 and 38.
        const QString data = line.mid(5, digits);
        // A line disturbed on its way is read again rather than taken into memory.
        if (line.at(digits + 5) == QLatin1Char('\r') && line.at(digits + 6) == QLatin1Char('\n') && isUpperHex(data)) {
            hex = data;
            return true;
        }
    }
    return false;
}

bool TRx::readText(int address, int bytes, QString &text)
{
    QString hex;
    // The full text block is always read and only its first bytes are kept, for example 8 bytes
    // (16 digits) for the type identifier.
    if (!ReadBlock(QLatin1Char('9'), address, RxCommands::kTextBytes, hex))
        return false;
    text = HexToText(hex.left(2 * bytes));
    return true;
}

bool TRx::CtiName(QString &text)
{
    return readText(Device.TypeIdAddr, kTypeIdBytes, text);
}

bool TRx::CtiPass(QString &text)
{
    return readText(Device.PasswordAddr, RxCommands::kTextBytes, text);
}

bool TRx::loadType(TDevice &device)
{
    // Loaded into a separate device and copied field by field, so the address words, password and
    // type identifier already in device stay as they are.
    TDevice found;
    const RxDefinitions::LoadResult result = RxDefinitions::loadForLogin(m_paths.rxDef(), device.TypeId, found);
    if (!result.ok()) {
        // A failure without a message text adds nothing to the queue.
        if (!result.message.isNull())
            messages().add(result.message);
        return false;
    }
    device.Name = found.Name;
    device.RelayCount = found.RelayCount;
    device.EmptyPattern = found.EmptyPattern;
    // The erased pattern is as long as the empty one and consists of F digits only.
    device.ErasedPattern = QString(found.EmptyPattern.size(), QLatin1Char('F'));
    device.DecodeMap = found.DecodeMap;
    device.EncodeMap = found.EncodeMap;
    device.EraseBlock = found.EraseBlock;
    return true;
}

bool TRx::LoadType()
{
    return loadType(Device);
}

bool TRx::Identify()
{
    // Built up front because three of the failures below report it.
    const UserMessage failed = joined(kTransferError, kPasswordCheckError, QStringLiteral(" - "));
    QString hex;
    if (!ReadBlock(QLatin1Char('1'), RxCommands::kIdentificationAddr, RxCommands::kBlockBytes, hex)) {
        // Only a read that ended with a link error is reported; otherwise it returns quietly.
        if (m_link.LastError() > 0)
            messages().add(failed);
        return false;
    }
    // Works on a copy, so any failure below leaves Device untouched.
    TDevice d = Device;
    bool ok = hex.size() == 32;
    int *words[] = {&d.MemStart, &d.MemEnd, &d.EventAddr, &d.TypeIdAddr, &d.PasswordAddr};
    // The first 20 digits hold five 4-digit words in this order: memory start, memory end, event
    // address, type identifier address and password address.
    for (int i = 0; ok && i < 5; ++i)
        ok = HexToInt(hex.mid(4 * i, 4), *words[i]);
    // A memory that ends before it starts cannot be transferred.
    if (!ok || d.MemEnd < d.MemStart) {
        messages().add(failed);
        return false;
    }
    QString typeHex;
    if (!ReadBlock(QLatin1Char('9'), d.TypeIdAddr, RxCommands::kBlockBytes, typeHex)
        || !readText(d.PasswordAddr, RxCommands::kTextBytes, d.Password)) {
        messages().add(failed);
        return false;
    }
    // The type identifier is the first 8 bytes of that block.
    d.TypeId = HexToText(typeHex.left(2 * kTypeIdBytes));
    if (!loadType(d)) {
        messages().add(UserMessage::fromEntry(kTypeNotFound));
        return false;
    }
    // Records are counted by the byte size of one empty record, which is half its digit count. For
    // example, memory from 0100 to 01FF holds 256 bytes, and a 16-digit pattern gives 8 bytes per
    // record, so 32 records.
    d.RecordCount = (d.MemEnd - d.MemStart + 1) / (d.EmptyPattern.size() / 2);
    Device = d;
    return true;
}

bool TRx::OverHeslo()
{
    QString name;
    QString password;
    if (CtiName(name) && CtiPass(password)) {
        // Compared with what Identify stored, so the check fails if the receiver's type identifier
        // or password no longer matches.
        if (name == Device.TypeId && password == Device.Password)
            return true;
        messages().add(UserMessage::fromEntry(kPasswordMismatch));
        return false;
    }
    messages().add(joined(kTransferError, kPasswordCheckError, QStringLiteral(" ")));
    return false;
}

bool TRx::PisPass(const QString &password)
{
    // Refused before anything goes to the receiver.
    if (password.size() > kMaxPassword) {
        messages().add(UserMessage::fromEntry(kPasswordTooLong));
        return false;
    }
    OverHeslo();
    if (!m_link.PosliPrikaz(RxCommands::writePassword(Device.PasswordAddr, password))) {
        messages().add(joined(kTransferError, kWriteError, QStringLiteral(" - ")));
        return false;
    }
    // Identifying again reads the new password back into Device, so later OverHeslo calls compare
    // against it.
    return Identify();
}

bool TRx::SendRelayRecord(const QString &record)
{
    // Stops early on the link's Cancel; no message is added when all tries fail.
    for (int attempt = 0; attempt < kRelayTries && !m_link.Cancel; ++attempt) {
        if (m_link.PosliPrikaz(record))
            return true;
    }
    return false;
}

bool TRx::Init()
{
    // A link that is already open is reused; only a closed one is opened.
    if (!m_link.Connected() && !m_link.Otevri())
        return false;
    if (!Identify())
        return false;
    // Kom exists only after a successful identification and is built on this session.
    Kom = std::make_unique<TKom>(*this);
    return true;
}

void TRx::DeInit()
{
    // Kom goes before the link is closed.
    Kom.reset();
    m_link.Zavri();
}
