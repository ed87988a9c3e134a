#include "model/txdefinitions.h"

#include "model/decimaldigits.h"
#include "model/textfile.h"

namespace TxDefinitions {

namespace {

bool parseButton(const QString &line, TTxButton &button)
{
    if (line.size() < 6)
        return false;
    button.Visible = line.at(0) == QLatin1Char('V');
    return parseDecimalDigits(QStringView(line).mid(1, 2), button.Top)
        && parseDecimalDigits(QStringView(line).mid(3, 2), button.Left)
        && parseDecimalDigits(QStringView(line).mid(5), button.Value);
}

bool parseInput(const QString &line, TInput &input)
{
    if (line.size() < 3)
        return false;
    input.Name = line.mid(3);
    return parseDecimalDigits(QStringView(line).left(2), input.Value);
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
        TTx tx;
        tx.Name = lines.at(i++);
        if (i >= lines.size() || lines.at(i).size() < 4) {
            result.message = wrongFormat;
            return result;
        }
        const QString &kind = lines.at(i++);
        tx.IsButtonType = kind.at(0) == QLatin1Char('B');
        tx.CodePrefix = kind.mid(2, 2);
        if (!parseDecimalDigits(QStringView(kind).mid(1, 1), tx.Count)) {
            result.message = wrongFormat;
            return result;
        }
        if (tx.IsButtonType) {
            for (TTxButton &button : tx.Buttons) {
                if (i >= lines.size() || !parseButton(lines.at(i++), button)) {
                    result.message = wrongFormat;
                    return result;
                }
            }
        } else {
            for (int k = 0; k < tx.Count; ++k) {
                TInput input;
                if (i >= lines.size() || !parseInput(lines.at(i++), input)) {
                    result.message = wrongFormat;
                    return result;
                }
                tx.Inputs.append(input);
            }
        }
        result.types.append(tx);
    }
    return result;
}

} // namespace TxDefinitions
