/*
 * Turns Qt's key codes, modifier flags and mouse buttons into the classic toolkit's numbers, which
 * the form model's handlers expect. A key is tried as a digit or letter, then as a function key,
 * then against a lookup table, and gives 0 when none matches.
 */
#include "qt/classic_keys.h"

#include <array>
#include <utility>

namespace velmora::qt {

namespace {

// The table is scanned in order. Tab and Backtab (Qt's name for Shift+Tab) both give 9, so Shift
// reaches the handler only through the shift state. Return and the keypad's Enter both give 13.
constexpr std::array<std::pair<int, int>, 35> kNamedKeys = {{
    {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},        {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},          {Qt::Key_Home, 36},       {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},           {Qt::Key_Right, 39},      {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},     {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},     {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},     {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},  {Qt::Key_Menu, 93},
}};

constexpr int kFirstFunctionKeyCode = 112;  // F1
constexpr int kFunctionKeys = 24;

}  // namespace

int ClassicKeyCode(int qtKey) {
    // Qt numbers 0-9 and A-Z as their ASCII codes, and the classic codes use the same numbers:
    // Key_A is 65 in both.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return qtKey;  // digits and letters share their codes
    }
    // F1 through F24 are contiguous in both schemes. F5 is Key_F1 + 4, which gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
        return kFirstFunctionKeyCode + (qtKey - Qt::Key_F1);
    }
    for (const auto& [key, code] : kNamedKeys) {
        if (key == qtKey) {
            return code;
        }
    }
    // Callers read 0 as "no classic code". ControlEvents::KeyDown then leaves the key to the
    // control without running any handler.
    return 0;
}

int ClassicShift(Qt::KeyboardModifiers modifiers) {
    // The flags are OR-ed bits, so Ctrl+Shift gives 1 | 2 = 3 and Ctrl+Alt+Shift gives 7.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

int ClassicButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

}  // namespace velmora::qt
