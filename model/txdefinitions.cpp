/*
 * Parses Tx.def into transmitter types: each type is a name line, a kind line, then four button
 * lines or count input lines. A missing or unparsable line after a name ends the read with the
 * wrong-format message, keeping the types read before it.
 */
#include "model/txdefinitions.h"

#include "model/decimaldigits.h"
#include "model/textfile.h"

namespace TxDefinitions {

namespace {

// A button line: 'V' marks it visible, then two characters of top, two of left and the value to
// the line's end; e.g. "V051203" gives "05", "12" and "03".
bool parseButton(const QString &line, TransmitterButton &button)
{
    if (line.size() < 6)
        return false;
    button.visible = line.at(0) == QLatin1Char('V');
    return parseDecimalDigits(QStringView(line).mid(1, 2), button.top)
        && parseDecimalDigits(QStringView(line).mid(3, 2), button.left)
        && parseDecimalDigits(QStringView(line).mid(5), button.value);
}

// An input line: two value characters, one skipped, then the name; "07 Open" gives "07" and
// "Open".
bool parseInput(const QString &line, TransmitterInput &input)
{
    if (line.size() < 3)
        return false;
    input.name = line.mid(3);
    return parseDecimalDigits(QStringView(line).left(2), input.value);
}

} // namespace

ReadResult read(const QString &txDefPath)
{
    ReadResult result;
    const UserMessage wrongFormat = UserMessage::fromEntry(82, QStringLiteral("Tx.def"));
    const TextFile::ReadResult file = TextFile::read(txDefPath);
    if (!file.ok()) {
        result.message = file.error == TextFile::ReadError::TooLarge
            ? wrongFormat
            : UserMessage::fromEntry(80, QStringLiteral("Tx.def"));
        return result;
    }
    const QStringList &lines = file.lines;
    qsizetype i = 0;
    while (i < lines.size()) {
        TransmitterType tx;
        tx.name = lines.at(i++);
        // The kind line needs four characters: type letter, one count digit, two prefix
        // characters, as in "B4x1".
        if (i >= lines.size() || lines.at(i).size() < 4) {
            result.message = wrongFormat;
            return result;
        }
        const QString &kind = lines.at(i++);
        tx.isButtonType = kind.at(0) == QLatin1Char('B');
        tx.codePrefix = kind.mid(2, 2);
        if (!parseDecimalDigits(QStringView(kind).mid(1, 1), tx.count)) {
            result.message = wrongFormat;
            return result;
        }
        // A button type always reads four button lines, whatever its count.
        if (tx.isButtonType) {
            for (TransmitterButton &button : tx.buttons) {
                if (i >= lines.size() || !parseButton(lines.at(i++), button)) {
                    result.message = wrongFormat;
                    return result;
                }
            }
        } else {
            for (int k = 0; k < tx.count; ++k) {
                TransmitterInput input;
                if (i >= lines.size() || !parseInput(lines.at(i++), input)) {
                    result.message = wrongFormat;
                    return result;
                }
                tx.inputs.append(input);
            }
        }
        result.types.append(tx);
    }
    return result;
}

} // namespace TxDefinitions
