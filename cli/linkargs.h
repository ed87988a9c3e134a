#pragma once

#include <QString>
#include <QStringList>

// Taking named options out of a subcommand's arguments, wherever they stand.
namespace LinkArgs {

enum class Taken {
    Absent,
    Value,
    Missing, // named without a value, or named twice
};

Taken takeValue(QStringList &args, const QString &name, QString &value);
bool takeFlag(QStringList &args, const QString &name);

} // namespace LinkArgs
