/*
 * Builds messages from a language entry or a fixed text and renders them against a table.
 */
#include "model/usermessage.h"

UserMessage UserMessage::fromEntry(int entry, const QString &detail)
{
    UserMessage m;
    m.entry = entry;
    m.detail = detail;
    return m;
}

UserMessage UserMessage::fromText(const QString &text)
{
    UserMessage m;
    m.literal = text;
    return m;
}

QString UserMessage::text(const QStringList &table) const
{
    if (entry < 0)
        return literal;
    // Past the table the entry reads as empty but the detail still follows: " - Tx.def".
    QString t = entry < table.size() ? table.at(entry) : QString();
    if (!detail.isEmpty())
        t += QStringLiteral(" - ") + detail;
    return t;
}
