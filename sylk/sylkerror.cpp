/*
 * The UTF-8 copy keeps the pointer from what() valid while the error lives.
 */
#include "sylk/sylkerror.h"

SylkError::SylkError(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}
