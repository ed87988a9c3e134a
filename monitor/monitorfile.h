#pragma once

#include "model/usermessage.h"
#include "monitor/monitormessage.h"

#include <QList>
#include <QString>
#include <QStringList>

// The monitoring file (*.mon): a header line, then three lines per message
// (settings, activating events, deactivating events), code page 1250, CR LF.
namespace MonitorFile {

inline constexpr QLatin1String kHeader("Tavrel monitor setup file");
// The stop of a load at a line that is not an event line.
inline constexpr QLatin1String kStopText("Cyhba");

struct ReadResult {
    enum class Outcome {
        Loaded,
        CannotOpen,  // no message, but entry 80 for what is no regular file; nothing was read
        WrongHeader, // entry 82; nothing was read
        Stopped,     // "Cyhba"; the messages before the faulty line were read
    };
    Outcome outcome = Outcome::CannotOpen;
    QList<MonitorMessage> messages;
    UserMessage message; // shown to the user; null when there is nothing to say

    bool ok() const { return outcome == Outcome::Loaded; }
};

ReadResult read(const QString &path);
// The same rules on lines already read (line 1 is the header).
ReadResult parse(const QStringList &lines);

QStringList lines(const QList<MonitorMessage> &messages);
// Writes through a temporary file; the old file stays when anything fails.
bool write(const QString &path, const QList<MonitorMessage> &messages, QString *errorText = nullptr);

QString settingsLine(const MonitorMessage &message);
QString eventLine(QLatin1String prefix, const QList<MonitorEvent> &events);

} // namespace MonitorFile
