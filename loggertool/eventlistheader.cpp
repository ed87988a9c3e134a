#include "loggertool/eventlistheader.h"

#include "loggertool/loggerguitexts.h"
#include "loggertool/loggertexts.h"

namespace EventListHeader {

QString text()
{
    // Field starts (1-based) as EventLine::format writes them; the event number
    // is right-aligned in columns 1-5, so its title is too.
    constexpr int kNumberEnd = 5;
    const struct {
        int column;
        QString title;
    } fields[] = {
        {7, LoggerTexts::columnTime()},
        {29, LoggerTexts::columnCode()},
        {39, LoggerTexts::columnExtra()},
        {53, LoggerTexts::columnBattery()},
    };
    QString line = LoggerGuiTexts::columnNumber().rightJustified(kNumberEnd, QLatin1Char(' '));
    for (const auto &field : fields) {
        const qsizetype start = qMax<qsizetype>(field.column - 1, line.size() + 1);
        line = line.leftJustified(start, QLatin1Char(' ')) + field.title;
    }
    return line;
}

} // namespace EventListHeader
