#include "shell/appversion.h"

#ifndef TAVREL_VERSION
#define TAVREL_VERSION ""
#endif

namespace AppVersion {

QString text()
{
    return QStringLiteral(TAVREL_VERSION);
}

} // namespace AppVersion
