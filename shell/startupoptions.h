#pragma once

// What the program does at start, as the start-up page sets it. Checking one
// option unchecks those that cannot go with it: the welcome window and the user
// login exclude each other and every automatic step; unchecking changes nothing else.
struct StartupOptions {
    enum class Option { Welcome, Login, Download, Online, Monitor, OpenDataFile, OpenMonitorFile };

    bool welcome = true;
    bool login = false;
    bool download = false;
    bool online = false;
    bool monitor = false;
    bool openDataFile = false;
    bool openMonitorFile = false;

    bool value(Option option) const;
    // A click on an option's box.
    void set(Option option, bool checked);

    bool operator==(const StartupOptions &) const = default;

private:
    bool &field(Option option);
};
