#pragma once

namespace velmora::controls {

// The classic key codes and shift states that the window's key handlers receive.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyLineFeed = 10;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyC = 67;
inline constexpr int kKeyV = 86;
inline constexpr int kKeyX = 88;
// Typed characters that the edit box handles itself.
inline constexpr int kKeyBackquote = 96;
inline constexpr int kKeyOpenBrace = 123;
inline constexpr int kKeyCloseBrace = 125;

// Shift states: one bit per modifier held.
inline constexpr int kShiftOnly = 1;
inline constexpr int kCtrlOnly = 2;
inline constexpr int kAltOnly = 4;

}  // namespace velmora::controls
