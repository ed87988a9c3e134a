#pragma once

// Column kinds (ids) of the file view, as the settings store them.
namespace ColumnKind {
constexpr int Position = 0;
constexpr int Serial = 1;
constexpr int TxType = 2;
constexpr int Button = 3;
constexpr int Function = 4;
constexpr int Relays = 5;
constexpr int Time = 6;
constexpr int UserId = 7;
constexpr int User1 = 8;
constexpr int User4 = 11;
constexpr int RelayFunctionBase = 20; // 20 + relay number (1..20)
constexpr int RelayTimeBase = 40;     // 40 + relay number (1..20)
constexpr int MaxRelays = 20;
constexpr int BadToken = 99;
constexpr int None = 100;

inline bool isUserKind(int kind) { return kind >= UserId && kind <= User4; }
inline bool isRelayFunction(int kind) { return kind > RelayFunctionBase && kind <= RelayFunctionBase + MaxRelays; }
inline bool isRelayTime(int kind) { return kind > RelayTimeBase && kind <= RelayTimeBase + MaxRelays; }
// Kinds whose sort key is a number rather than the shown text.
inline bool isNumericKind(int kind) { return kind == Position || kind == Serial || kind == Time || kind == UserId; }
} // namespace ColumnKind
