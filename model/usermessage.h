#pragma once

#include <QString>
#include <QStringList>

// A message for the user: a language entry, optionally followed by " - " and a
// detail (a file name), or a fixed text that does not come from the language table.
struct UserMessage {
    int entry = -1;
    QString detail;
    QString literal;

    static UserMessage fromEntry(int entry, const QString &detail = {});
    static UserMessage fromText(const QString &text);

    bool isNull() const { return entry < 0 && literal.isEmpty(); }
    // The text in the given language table; an entry outside the table reads as empty.
    QString text(const QStringList &table) const;
};
