/*
 * Picks the language and loads the English catalogue into the application's translators.
 * wantsEnglish decides, and install puts in place at most one translator at a time.
 */
#include "loggertool/loggertranslation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace LoggerTranslation {

QString catalogueName()
{
    return QStringLiteral("vlxlog_en.qm");
}

// The command-line option wins over the setting, and the locale decides only when both are unknown
// or empty. For example, an empty option with "EN" gives English, and "DE" falls through to a
// locale such as "en_GB", which also gives English.
bool wantsEnglish(const QString &option, const QString &setting, const QString &localeName)
{
    const QString chosen = option.isEmpty() ? setting : option;
    if (chosen.compare(QStringLiteral("en"), Qt::CaseInsensitive) == 0
        || chosen.compare(QStringLiteral("us"), Qt::CaseInsensitive) == 0)
        return true;
    if (chosen.compare(QStringLiteral("cz"), Qt::CaseInsensitive) == 0
        || chosen.compare(QStringLiteral("cs"), Qt::CaseInsensitive) == 0)
        return false;
    return localeName.startsWith(QStringLiteral("en"));
}

bool install(const QString &dir, bool english)
{
    // Czech counts as success, although nothing is installed.
    return install(QStringList{dir}, english).has_value() || !english;
}

std::optional<QString> install(const QStringList &dirs, bool english)
{
    // A later call first removes the translator installed by the previous one, so repeated calls
    // never stack catalogues.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (!english)
        return std::nullopt;
    for (const QString &dir : dirs) {
        auto translator = std::make_unique<QTranslator>();
        // Empty folders are skipped. A translator that fails to load is freed by the unique_ptr.
        if (dir.isEmpty() || !translator->load(catalogueName(), dir))
            continue;
        installed = translator.release();
        QCoreApplication::installTranslator(installed);
        return dir;
    }
    return std::nullopt;
}

} // namespace LoggerTranslation
