#pragma once

#include <QString>

// The service's log: one line per happening on stderr, with the journal's
// "<N>" priority in front when stderr is the journal. Never given a secret.
namespace ServiceLog {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

void write(Priority priority, const QString &text);
inline void error(const QString &text) { write(Priority::Error, text); }
inline void warning(const QString &text) { write(Priority::Warning, text); }
inline void notice(const QString &text) { write(Priority::Notice, text); }
inline void info(const QString &text) { write(Priority::Info, text); }

// The line as written: "<N>text" for the journal, "tavreld: text" otherwise.
QByteArray line(Priority priority, const QString &text, bool journal);

// stderr is the stream that JOURNAL_STREAM names (device and inode).
bool stderrIsJournal();

} // namespace ServiceLog
