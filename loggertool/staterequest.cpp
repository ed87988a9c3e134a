/*
 * Sends the state request and, on the first frame that parses as a state reply, stores it and ends
 * the request successfully.
 */
#include "loggertool/staterequest.h"

void StateRequest::begin()
{
    request(LoggerFrames::state());
}

void StateRequest::onFrame(const QByteArray &frame)
{
    if (const auto state = LoggerFrames::parseState(frame)) {
        m_state = *state;
        succeed();
    }
}

QString StateRequest::clockText(const LoggerFrames::StateReply &s)
{
    // Pads to two digits, so 7 becomes "07"; the year is left unpadded.
    const auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(s.day) + QLatin1Char('.') + two(s.month) + QLatin1Char('.') + QString::number(s.year) + QLatin1Char(' ')
        + two(s.hours) + QLatin1Char(':') + two(s.minutes) + QLatin1Char(':') + two(s.seconds);
}
