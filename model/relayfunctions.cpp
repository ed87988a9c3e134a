/*
 * Reads the block of one receiver type from the relay function file and converts record fields to
 * the texts shown and back. load reads the file line by line through the next lambda, skips other
 * blocks up to their "#E" line, and parses the matching block into a fresh object that is copied
 * into *this only after every line has parsed. Decoder keys and names are appended pair by pair,
 * so the two lists stay index-aligned, and the name and code lookups rely on that. Selectors pick
 * single characters of record fields in three-character groups: a field letter and a two-digit
 * position. check and applySetRules read these groups through selectorValue and groupPosition.
 */
#include "model/relayfunctions.h"

#include "model/decimaldigits.h"
#include "model/textfile.h"

#include <QFileInfo>

#include <charconv>

namespace {

// A one- or two-digit decimal number.
bool parseSmall(QStringView text, int &value)
{
    return parseDecimalDigits(text, value, 2);
}

// Takes only what QString::toInt reads in base 10 and rejects negatives. An empty line past the
// end of the file fails here, so a cut-off block counts as a format error.
bool parseCount(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < 0)
        return false;
    value = v;
    return true;
}

// "Keyword=" + items separated by "," + "#": the items; false when the "#" is missing.
bool parseList(const QString &line, const QString &keyword, QStringList &items)
{
    if (!line.startsWith(keyword))
        return false;
    // The items are what lies between the keyword and the first '#' after it. An empty section
    // still gives one empty item, because split keeps empty parts: "Decoder=#" gives one empty
    // pair, which load then rejects for lacking '='.
    const qsizetype end = line.indexOf(QLatin1Char('#'), keyword.size());
    if (end < 0)
        return false;
    items = line.mid(keyword.size(), end - keyword.size()).split(QLatin1Char(','));
    return true;
}

// Source=Target[,Source=Target...]@sv=tv,sv=tv#
bool parseRule(const QString &line, RelayRule &rule)
{
    const qsizetype at = line.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    const qsizetype end = line.indexOf(QLatin1Char('#'), at);
    if (end < 0)
        return false;
    // Each Source=Target part is split at its first '=' and its pieces are appended to rule.source
    // and rule.target. So "S01=B02,S02=B03" gives source "S01S02" and target "B02B03", and the
    // caller must pass an empty rule.
    const QStringList selectors = line.left(at).split(QLatin1Char(','));
    for (const QString &part : selectors) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        rule.source += part.left(eq);
        rule.target += part.mid(eq + 1);
    }
    // The value pairs between '@' and '#' go into two parallel lists: index k of sourceValues
    // belongs to index k of targetValues.
    const QStringList pairs = line.mid(at + 1, end - at - 1).split(QLatin1Char(','));
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        rule.sourceValues.append(pair.left(eq));
        rule.targetValues.append(pair.mid(eq + 1));
    }
    return true;
}

// Position of a selector group (characters 2-3), 1..99; 0 when it is not a two-digit number.
int groupPosition(const QString &selector, qsizetype group)
{
    int p = 0;
    // Example: selector "S05" at group 0 reads "05" and gives 5. A group cut short at the end of
    // the selector gives 0, and so does "00"; callers treat 0 as a bad position.
    if (!parseSmall(QStringView(selector).mid(group + 1, 2), p) || selector.size() < group + 3)
        return 0;
    return p;
}

bool isFieldLetter(QChar c)
{
    return c == QLatin1Char('S') || c == QLatin1Char('B') || c == QLatin1Char('O') || c == QLatin1Char('K')
        || c == QLatin1Char('T') || c == QLatin1Char('E');
}

// The characters that a selector picks from the record; false on a bad position.
bool selectorValue(const UserRecord &record, const QString &selector, QString &value)
{
    value.clear();
    // Steps through the selector three characters at a time. A group whose first character is not
    // a field letter is passed over, and a position past the end of the field adds nothing, so
    // value can be shorter than the number of groups. Example: "S02B09" with S = "ABC" and a
    // five-character B gives "B".
    for (qsizetype g = 0; g + 2 < selector.size(); g += 3) {
        const QChar letter = selector.at(g);
        if (!isFieldLetter(letter))
            continue;
        const int p = groupPosition(selector, g);
        if (p <= 0)
            return false;
        const QString *field = record.field(letter);
        if (p <= field->size())
            value += field->at(p - 1);
    }
    return true;
}

// Reads uppercase hexadecimal only. Any other character counts as the digit 0 but still takes a
// place, so "01F4" gives 500.
int hexValue(QStringView digits)
{
    int v = 0;
    for (const QChar c : digits) {
        int d = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

RelayFunctions::LoadResult RelayFunctions::load(const QString &typeId)
{
    const QString shownName = QFileInfo(fileName).fileName();
    const TextFile::ReadResult file = TextFile::read(fileName);
    if (!file.ok())
        return {false, UserMessage::fromEntry(file.error == TextFile::ReadError::TooLarge ? 82 : 80, shownName)};
    const QStringList &lines = file.lines;
    const LoadResult wrongFormat{false, UserMessage::fromEntry(82, shownName)};

    qsizetype i = 0;
    const auto next = [&]() -> QString { return i < lines.size() ? lines.at(i++) : QString(); };
    while (i < lines.size()) {
        // Each pass reads an identifier line. For any other type, the inner loop consumes lines up
        // to and including the next line that starts with "#E".
        const QString id = next();
        if (id != typeId) {
            while (i < lines.size() && !lines.at(i++).startsWith(QStringLiteral("#E"))) {
            }
            continue;
        }
        // A fresh block for each match keeps lists from an earlier match out of this one. Every
        // format error returns before the assignment to *this, so the definitions loaded before
        // stay in place.
        RelayFunctions block(fileName);
        block.loadedTypeId = typeId;
        if (!parseCount(next(), block.recordCount))
            return wrongFormat;
        // SingleRelay takes one digit right after its 12-character keyword, and Time takes two
        // digits after its 5-character keyword. The Time value is an index into functionList.
        const QString single = next();
        if (!single.startsWith(QStringLiteral("SingleRelay="))
            || !parseSmall(QStringView(single).mid(12, 1), block.singleRelay))
            return wrongFormat;
        if (!parseList(next(), QStringLiteral("Functions="), block.functionList))
            return wrongFormat;
        const QString time = next();
        if (!time.startsWith(QStringLiteral("Time=")) || !parseSmall(QStringView(time).mid(5, 2), block.timedFunction))
            return wrongFormat;
        QStringList decoder;
        if (!parseList(next(), QStringLiteral("Decoder="), decoder))
            return wrongFormat;
        for (const QString &pair : decoder) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq < 0)
                return wrongFormat;
            block.decoderKeys.append(pair.left(eq));
            block.decoderNames.append(pair.mid(eq + 1));
        }
        // The count is a single digit, so at most nine rule lines follow. The bounds check makes a
        // file that ends early fail instead of reading an empty line.
        const auto readRules = [&](const QString &keyword, int &count, QList<RelayRule> &rules) {
            const QString line = next();
            if (!line.startsWith(keyword) || !parseSmall(QStringView(line).mid(keyword.size(), 1), count))
                return false;
            for (int r = 0; r < count; ++r) {
                RelayRule rule;
                if (i >= lines.size() || !parseRule(next(), rule))
                    return false;
                rules.append(rule);
            }
            return true;
        };
        if (!readRules(QStringLiteral("Check="), block.checkCount, block.checkRules)
            || !readRules(QStringLiteral("Set="), block.setCount, block.setRules))
            return wrongFormat;
        *this = block;
    }
    // A type the file lacks falls through to the default result, which is ok, with nothing
    // changed.
    return {};
}

QString RelayFunctions::timedFunctionName() const
{
    // timedFunction is -1 when unset and is taken from the file without a range check, so any
    // index outside functionList gives an empty name.
    return timedFunction >= 0 && timedFunction < functionList.size() ? functionList.at(timedFunction) : QString();
}

bool RelayFunctions::isTimedFunction(const QString &name) const
{
    return timedFunction >= 0 && timedFunction < functionList.size() && functionList.at(timedFunction) == name;
}

QString RelayFunctions::functionName(const UserRecord &record) const
{
    // Each lookup answers only in its own layout: this one for the shared function,
    // functionNameOfRelay for the per-relay layout. The code is looked up in decoderKeys and the
    // name is taken at the same index; on duplicate keys the first one wins.
    if (perRelay())
        return QStringLiteral("?");
    const qsizetype k = decoderKeys.indexOf(record.functionCode);
    return k < 0 ? QStringLiteral("?") : decoderNames.at(k);
}

QString RelayFunctions::functionNameOfRelay(const UserRecord &record, int /*relay*/) const
{
    if (!perRelay())
        return QStringLiteral("?");
    const qsizetype k = decoderKeys.indexOf(record.functionCode);
    return k < 0 ? QStringLiteral("?") : decoderNames.at(k);
}

std::optional<QString> RelayFunctions::functionCode(const QString &name) const
{
    if (perRelay())
        return std::nullopt;
    const qsizetype k = decoderNames.indexOf(name);
    return k < 0 ? std::nullopt : std::optional<QString>(decoderKeys.at(k));
}

std::optional<QString> RelayFunctions::functionCodeForRelay(const QString &name) const
{
    if (!perRelay())
        return std::nullopt;
    const qsizetype k = decoderNames.indexOf(name);
    return k < 0 ? std::nullopt : std::optional<QString>(decoderKeys.at(k));
}

QString RelayFunctions::timeText(const UserRecord &record) const
{
    if (perRelay())
        return QStringLiteral("?");
    // The first four characters hold the shared time code.
    return timeTextOf(QStringView(record.timeCode).left(4));
}

QString RelayFunctions::timeTextOfRelay(const UserRecord &record, int relay) const
{
    if (!perRelay() || relay < 1)
        return QStringLiteral("?");
    // Relay n owns characters 4(n-1) to 4(n-1)+3, so relay 2 reads characters 4 to 7. A code that
    // is too short passes fewer digits on.
    return timeTextOf(QStringView(record.timeCode).mid(4 * qsizetype(relay - 1), 4));
}

QString RelayFunctions::timeCode(int value)
{
    // Values are clamped to what four hex digits hold: 500 gives "01F4", 70000 gives "FFFF" and -3
    // gives "0000".
    value = qBound(0, value, 0xFFFF);
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString RelayFunctions::timeCodeForRelay(const QString &timeCode, int relay, int value)
{
    QString result = timeCode;
    if (relay < 1)
        return result;
    const QString digits = RelayFunctions::timeCode(value);
    const qsizetype start = 4 * qsizetype(relay - 1);
    // Only characters that already exist are replaced, so relay 3 on an eight-character code
    // leaves the code as it is.
    for (qsizetype i = 0; i < 4 && start + i < result.size(); ++i)
        result[start + i] = digits.at(i);
    return result;
}

QString RelayFunctions::relayList(const QString &channels)
{
    // Example: "05" has bits 0 and 2 set and gives "1, 3". Eight hex digits fill the 32 bits
    // tested below. A longer text, a bad digit or a zero mask written other than "00" gives an
    // empty text.
    if (channels == QStringLiteral("00"))
        return QStringLiteral("-");
    if (channels.isEmpty() || channels.size() > 8)
        return QString();
    bool ok = false;
    const quint32 mask = channels.toUInt(&ok, 16);
    if (!ok || mask == 0)
        return QString();
    QStringList relays;
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (quint32(1) << bit))
            relays.append(QString::number(bit + 1));
    }
    return relays.join(QStringLiteral(", "));
}

QString RelayFunctions::timeTextOf(QStringView fourDigits)
{
    char text[kTimeTextRoom];
    // The length of the text is the distance from the buffer start to the end pointer that
    // writeTimeText returns.
    return QString::fromLatin1(text, writeTimeText(fourDigits, text) - text);
}

char *RelayFunctions::writeTimeText(QStringView fourDigits, char *out)
{
    // The code counts tenths of a second. "01F4" is 500, so t is 50000 ms and the text is
    // "0:50,0"; "01F5" gives "0:50,100". The largest code, "FFFF", gives 109 minutes, well within
    // the room.
    const qint64 t = qint64(hexValue(fourDigits.left(4))) * 100;
    const qint64 seconds = (t / 1000) % 60;
    // Built in one piece: the file view and its export ask for it once per cell.
    char *p = std::to_chars(out, out + 12, t / 60000).ptr;
    *p++ = ':';
    *p++ = char('0' + seconds / 10);
    *p++ = char('0' + seconds % 10);
    *p++ = ',';
    return std::to_chars(p, out + kTimeTextRoom, t % 1000).ptr;
}

bool RelayFunctions::check(const UserRecord &record) const
{
    if (checkRules.isEmpty())
        return true;
    // Only the last rule's outcome survives the loop. A pair that matches both selections accepts
    // the record at once, in any rule. Otherwise the record is refused when, in the last rule, the
    // source selection is one of the listed source values, or when any selector has a bad
    // position.
    bool lastMatches = false;
    for (const RelayRule &rule : checkRules) {
        QString a;
        QString b;
        if (!selectorValue(record, rule.source, a) || !selectorValue(record, rule.target, b))
            return false;
        for (qsizetype k = 0; k < rule.sourceValues.size(); ++k) {
            if (a == rule.sourceValues.at(k) && b == rule.targetValues.at(k))
                return true;
        }
        lastMatches = rule.sourceValues.contains(a);
    }
    return !lastMatches;
}

void RelayFunctions::applySetRules(UserRecord &record) const
{
    // Rules are tried in order, and the first rule with a matching source value is the last one
    // applied. Within that rule, every matching pair writes its value.
    for (const RelayRule &rule : setRules) {
        QString a;
        if (!selectorValue(record, rule.source, a))
            return;
        bool matched = false;
        for (qsizetype k = 0; k < rule.sourceValues.size(); ++k) {
            if (a != rule.sourceValues.at(k))
                continue;
            matched = true;
            const QString &value = rule.targetValues.at(k);
            for (qsizetype g = 0; g + 2 < rule.target.size(); g += 3) {
                const QChar letter = rule.target.at(g);
                if (!isFieldLetter(letter))
                    continue;
                const int p = groupPosition(rule.target, g);
                // A bad position ends all set rules at once and keeps what earlier groups already
                // wrote.
                if (p <= 0)
                    return;
                QString *field = record.field(letter);
                // The value is indexed by field position, not by group order: target "B03" with
                // value "xxZ" sets the third character of B to 'Z'. Positions past the end of the
                // field or of the value are skipped.
                if (p <= field->size() && p <= value.size())
                    (*field)[p - 1] = value.at(p - 1);
            }
        }
        if (matched)
            return;
    }
}
