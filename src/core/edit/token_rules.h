#pragma once

#include <string>
#include <string_view>

#include "core/edit/key_codes.h"

namespace velmora::edit {

inline bool IsNavigationKey(int keyCode) {
    return keyCode >= kKeyEnd && keyCode <= kKeyDown;
}

// May `text` enter the edit box through this key without breaking a {HH}
// token? Only the paste and cut keys (Ctrl+V, Ctrl+X, Shift+Insert,
// Shift+Delete) are judged; a selection is judged with Shift+Insert.
bool IsClipSafe(std::u16string_view text, int keyCode, int shift);

// Does the caret (or the selection start) lie inside a four-character
// "{xy}" token, so that typing there must be blocked?
bool InsideToken(std::u16string_view text, int selStart, int selLength);

// The tooltip for a selection: the CP949 code of a single double-byte
// character as "{B0}{A1}", or the message a {01}{43}{lo}{hi} reference names
// as "[MSG017]"; empty otherwise.
std::u16string SelectionTip(std::u16string_view selection);

}  // namespace velmora::edit
