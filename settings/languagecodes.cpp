#include "settings/languagecodes.h"

#include <QDir>

namespace LanguageCodes {

QStringList available(const QString &folder)
{
    QStringList codes;
    // One listing of the folder instead of 676 look-ups; the names are exact, as the file system has them.
    const QStringList names = QDir(folder).entryList({QStringLiteral("??.lng")}, QDir::Files | QDir::Readable,
                                                     QDir::Name);
    for (const QString &name : names) {
        const QChar first = name.at(0);
        const QChar second = name.at(1);
        if (first >= QLatin1Char('A') && first <= QLatin1Char('Z') && second >= QLatin1Char('A')
            && second <= QLatin1Char('Z') && name.endsWith(QLatin1String(".lng")))
            codes.append(name.left(2));
    }
    codes.sort();
    return codes;
}

} // namespace LanguageCodes
