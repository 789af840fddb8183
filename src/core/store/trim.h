#pragma once

#include <string_view>

namespace velmora::store {

// A text without the leading and trailing characters `strip` names.
template <class Strip>
std::u16string_view TrimWhere(std::u16string_view text, Strip strip) {
    while (!text.empty() && strip(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && strip(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Without leading and trailing spaces, as the classic Trim does for answers typed into
// boxes.
inline std::u16string_view TrimSpaces(std::u16string_view text) {
    return TrimWhere(text, [](char16_t c) { return c == u' '; });
}

// Spaces and tabs, which part the fields of a list file's line.
inline bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Without leading and trailing blanks, as a start offset and the lines of a list file are
// read.
inline std::u16string_view TrimBlanks(std::u16string_view text) {
    return TrimWhere(text, IsBlank);
}

}  // namespace velmora::store
