#pragma once

#include "views/columnlayout.h"

#include <array>

// File view column settings of both relay layouts.
struct GridConfig {
    ColumnLayout multiRelayColumns = ColumnLayout::fromText(ColumnLayout::defaultMultiText());
    ColumnLayout singleRelayColumns = ColumnLayout::fromText(ColumnLayout::defaultSingleText());
    // UserID, User1 .. User4 shown in the file view.
    std::array<bool, 5> multiVisible = {true, true, true, true, true};
    std::array<bool, 5> singleVisible = {true, true, true, true, true};

    int visibleUserFields(bool multi) const;

    bool operator==(const GridConfig &) const = default;
};
