#pragma once

#include <string>
#include <string_view>

namespace velmora::edit {

// Does `text` leave every {HH} token whole when it enters or leaves the edit
// box as a piece? It holds no line break or tab, and its braces open before
// they close: the first "{" comes before the first "}" and the last "{"
// before the last "}" (or there are no braces at all).
bool KeepsTokensWhole(std::u16string_view text);

// Does the caret (or the selection start) lie inside a four-character
// "{xy}" token, so that typing there must be blocked?
bool InsideToken(std::u16string_view text, int selStart, int selLength);

// The tooltip for a selection: the CP949 code of a single double-byte
// character as "{B0}{A1}", or the message a {01}{43}{lo}{hi} reference names
// as "[MSG017]"; empty otherwise.
std::u16string SelectionTip(std::u16string_view selection);

}  // namespace velmora::edit
