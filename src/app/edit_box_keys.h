// The edit box's rules for keys, on the token rules of its text.
#pragma once

#include <string_view>

#include "controls/key_codes.h"

namespace velmora::app {

// End, Home and the arrow keys only move the caret, so they pass inside a token too.
inline bool IsNavigationKey(int keyCode) {
    return keyCode >= controls::kKeyEnd && keyCode <= controls::kKeyDown;
}

// May `text` enter the edit box through this key without breaking a {HH}
// token? Only the paste and cut keys (Ctrl+V, Ctrl+X, Shift+Insert,
// Shift+Delete) are judged; any other key lets every text through.
bool IsClipSafe(std::u16string_view text, int keyCode, int shift);

}  // namespace velmora::app
