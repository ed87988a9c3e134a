#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The logger tool's texts are Czech as written; the English translation ships
// beside the programs as a compiled catalogue and replaces them when chosen.
namespace LoggerTranslation {

// English when the option says "en", Czech when it says "cz"; without an
// option, the setting ("EN" or "CZ") decides, and without one the system locale.
bool wantsEnglish(const QString &option, const QString &setting, const QString &localeName);

// Installs the English catalogue from dir on the application; false when it is missing.
bool install(const QString &dir, bool english);
// Installs the English catalogue from the first of dirs that holds it and
// returns that folder; nullopt when none does (or Czech was chosen), and the
// texts stay Czech.
std::optional<QString> install(const QStringList &dirs, bool english);

QString catalogueName();

} // namespace LoggerTranslation
