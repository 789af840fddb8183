#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/trim.h"
#include "velmora_version.h"

namespace velmora::app {

// Numbers as the window writes them: plain decimal.
inline std::u16string Num(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

inline std::u16string ZeroPadded(std::int64_t value, std::size_t width) {
    std::u16string digits = Num(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), u'0');
    }
    return digits;
}

// The window's design caption with the version appended: "도르벤4PK 메세지 에디터 v1.0".
inline std::u16string VersionedCaption(std::u16string_view designCaption) {
    std::u16string caption(designCaption);
    caption += u" v";
    caption += kVersionText;
    return caption;
}

// The classic Trim: without leading and trailing spaces.
inline std::u16string_view Trim(std::u16string_view text) {
    return store::TrimSpaces(text);
}

}  // namespace velmora::app
