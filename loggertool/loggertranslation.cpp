#include "loggertool/loggertranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace LoggerTranslation {

QString catalogueName()
{
    return QStringLiteral("vlxlog_en.qm");
}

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
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (!english)
        return true;
    auto *translator = new QTranslator;
    if (!translator->load(catalogueName(), dir)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace LoggerTranslation
