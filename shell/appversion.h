#pragma once

#include <QString>

// The program's version as the build gives it, in four numbers ("1.0.0.0").
namespace AppVersion {

QString text();

} // namespace AppVersion
