#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/decimal.h"
#include "core/store/trim.h"
#include "velmora_version.h"

namespace velmora::app {

// Numbers as the window writes them: plain decimal.
inline std::u16string Num(std::int64_t value) {
    return store::DecimalText(value);
}

inline std::u16string ZeroPadded(std::int64_t value, std::size_t width) {
    return store::ZeroPaddedText(value, width);
}

// The window's design caption with the version appended: "도르벤4PK 메세지 에디터 v1.0".
inline std::u16string VersionedCaption(std::u16string_view designCaption) {
    std::u16string caption(designCaption);
    caption += u" v";
    caption += kVersionText;
    return caption;
}

// Latin letters in upper case, every other character as it is.
inline std::u16string UpperAscii(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return upper;
}

// The classic Trim: without leading and trailing spaces.
inline std::u16string_view Trim(std::u16string_view text) {
    return store::TrimSpaces(text);
}

}  // namespace velmora::app
