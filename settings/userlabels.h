#pragma once

#include <QLatin1String>
#include <QString>

#include <array>

// Labels of the five user fields of a record, in the order userId, User1 .. User4.
using UserLabels = std::array<QString, 5>;

namespace UserLabelKeys {
// Keys of section Setup, in label order.
inline constexpr std::array<QLatin1String, 5> kKeys = {
    QLatin1String("UserID"), QLatin1String("User1"), QLatin1String("User2"),
    QLatin1String("User3"), QLatin1String("User4"),
};
// Language entry of the default text of the first label; the others follow.
inline constexpr int kFirstDefaultEntry = 153;
} // namespace UserLabelKeys
