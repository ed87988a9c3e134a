#pragma once

// Size, position and state of the main window (section Window).
struct WindowSettings {
    enum : int { Normal = 0, Maximised = 1, Minimised = 2 };

    // Only meaningful, and only stored, while the state is Normal.
    int width = 710;
    int height = 550;
    int top = 150;
    int left = 190;
    int state = Normal;

    bool operator==(const WindowSettings &) const = default;
};
