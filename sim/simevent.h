#pragma once

#include <QString>

#include <optional>

// How a simulated receiver tells the host that a new event is waiting.
enum class SimAnnounce {
    R,    // the byte "R"
    U9,   // "U" followed by 9 characters
    None, // only the event block changes
};

// One radio event as the receiver stores it in its event block.
struct SimEvent {
    QString serial = QStringLiteral("0000000"); // 7 hexadecimal digits; family letter first
    int button = 0;                             // 0..15, or the input state of an input module
    bool lowBattery = false;
    int temperatureRaw = 0;                     // 0..65535, read for temperature sensors
    int memoryPosition = 0xFFFF;                        // 0-based record index, FFFF = not stored
    std::optional<quint8> relays;               // relay outputs after the event; unchanged when unset
    SimAnnounce announce = SimAnnounce::R;
};
