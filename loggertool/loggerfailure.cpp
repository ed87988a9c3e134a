/*
 * Maps each LoggerFailure to its user text; NotConnected and ConnectionFailed share one text, and
 * block is used only for VerifyMismatch.
 */
#include "loggertool/loggerfailure.h"

#include "loggertool/loggertexts.h"

QString loggerFailureText(LoggerFailure failure, int block)
{
    switch (failure) {
    case LoggerFailure::None:
        return {};
    case LoggerFailure::NotConnected:
    case LoggerFailure::ConnectionFailed:
        return LoggerTexts::connectionFailed();
    case LoggerFailure::CannotConnect:
        return LoggerTexts::cannotConnect();
    case LoggerFailure::Timeout:
        return LoggerTexts::deviceSilent();
    case LoggerFailure::FrameTooLong:
        return LoggerTexts::tcpStackError();
    case LoggerFailure::FrameTooShort:
        return LoggerTexts::stackError();
    case LoggerFailure::VerifyNoReply:
        return LoggerTexts::verifyFailed();
    case LoggerFailure::VerifyMismatch:
        return LoggerTexts::verifyFailedAt(block);
    }
    // Reached only for a value outside the enumeration, and gives an empty text.
    return {};
}
