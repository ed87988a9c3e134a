/*
 * Takes an option's first occurrence and its value out of the list, reporting Missing when no
 * value follows or the name appears again; a flag loses every occurrence.
 */
#include "cli/linkargs.h"

namespace LinkArgs {

Taken takeValue(QStringList &args, const QString &name, QString &value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return Taken::Absent;
    if (at + 1 >= args.size())
        return Taken::Missing;
    value = args.at(at + 1);
    args.remove(at, 2);
    return args.contains(name) ? Taken::Missing : Taken::Value;
}

bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace LinkArgs
