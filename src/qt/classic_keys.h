#pragma once

#include <Qt>

namespace velmora::qt {

// The classic toolkit's key codes (Windows virtual-key codes: 13 Enter,
// 33-40 the page and arrow keys, 65-90 the letters, 112 F1 ...), or 0 for a
// key it has no code for.
int ClassicKeyCode(int qtKey);

// The classic shift state: 1 Shift, 2 Ctrl, 4 Alt, added together.
int ClassicShift(Qt::KeyboardModifiers modifiers);

// The classic mouse button: 1 left, 2 right, 4 middle, 0 otherwise.
int ClassicButton(Qt::MouseButton button);

}  // namespace velmora::qt
