#pragma once

#include <QString>
#include <QStringList>

// The languages a program folder offers: every code of two capital letters A..Z
// with a language file code + ".lng", in alphabetical order.
namespace LanguageCodes {

QStringList available(const QString &folder);

} // namespace LanguageCodes
