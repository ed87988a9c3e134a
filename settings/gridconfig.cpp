/*
 * Counts how many of the five user fields the chosen relay layout shows.
 */
#include "settings/gridconfig.h"

#include <algorithm>

int GridConfig::visibleUserFields(bool multi) const
{
    const std::array<bool, 5> &visible = multi ? multiVisible : singleVisible;
    return static_cast<int>(std::count(visible.begin(), visible.end(), true));
}
