#include "shell/windowplacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect within(const QRect &wanted, const QRect &available)
{
    if (!available.isValid())
        return wanted;
    const int width = std::clamp(wanted.width(), 1, available.width());
    const int height = std::clamp(wanted.height(), 1, available.height());
    const int left = std::clamp(wanted.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(wanted.top(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

} // namespace WindowPlacement
