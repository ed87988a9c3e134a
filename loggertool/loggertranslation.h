#pragma once

#include <QString>

// The logger tool's texts are Czech as written; the English translation ships
// beside the programs as a compiled catalogue and replaces them when chosen.
namespace LoggerTranslation {

// English when the option says "en", Czech when it says "cz"; without an
// option, the setting ("EN" or "CZ") decides, and without one the system locale.
bool wantsEnglish(const QString &option, const QString &setting, const QString &localeName);

// Installs the English catalogue from dir on the application; false when it is missing.
bool install(const QString &dir, bool english);

QString catalogueName();

} // namespace LoggerTranslation
