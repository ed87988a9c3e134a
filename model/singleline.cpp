/*
 * Flattens a text onto one line by turning each line break into a blank.
 */
#include "model/singleline.h"

namespace SingleLine {

QString of(QString text)
{
    if (!hasBreak(text))
        return text;
    // Pairs go first: otherwise each CR LF would become two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool hasBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace SingleLine
