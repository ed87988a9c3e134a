/*
 * Removes leading folders from a path one per round, rebuilding root, " ... ", the remaining
 * folders and the file name after each round.
 */
#include "loggertool/pathshortener.h"

#include <QStringList>

namespace PathShortener {

QString shorten(const QString &path)
{
    const QLatin1Char slash('/');
    // The root that stays: "/" or "//server/".
    qsizetype rootEnd = path.startsWith(QStringLiteral("//")) ? path.indexOf(slash, 2) + 1 : (path.startsWith(slash) ? 1 : 0);
    // "//server" with no later slash makes indexOf give -1, so rootEnd is 0; such a path is
    // returned unchanged.
    if (rootEnd <= 0 && path.startsWith(QStringLiteral("//")))
        return path;
    const QString root = path.left(rootEnd);
    QStringList folders = path.mid(rootEnd).split(slash);
    const QString fileName = folders.takeLast();
    bool cut = false;
    QString text = path;
    // Stops once no folder is left, so the result may still be over 50 characters.
    while (text.size() > 50 && text.size() > fileName.size() + 20 && !folders.isEmpty()) {
        folders.removeFirst();
        cut = true;
        QStringList parts = folders;
        parts.prepend(QStringLiteral(" ... "));
        parts.append(fileName);
        text = root + parts.join(slash);
    }
    return cut ? text : path;
}

} // namespace PathShortener
