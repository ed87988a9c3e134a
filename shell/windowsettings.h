#pragma once

// Size, position and state of the main window (section Window).
struct WindowSettings {
    enum : int { Normal = 0, Maximised = 1, Minimised = 2 };

    // Only meaningful, and only stored, while the state is Normal.
    int Width = 710;
    int Height = 550;
    int Top = 150;
    int Left = 190;
    int State = Normal;

    bool operator==(const WindowSettings &) const = default;
};
