#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::store {

// A whole decimal number as a person types it into a box or a list file: an
// optional sign and the digits "0"-"9", nothing else (no blanks, no other
// digit forms). Up to 18 digits, so the value always fits.
inline std::optional<std::int64_t> ParseDecimal(std::u16string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    constexpr std::size_t kMaxDigits = 18;
    if (text.empty() || text.size() > kMaxDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// A number as the editor writes it in its texts: plain decimal.
inline std::u16string DecimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// At least `width` digits, with leading zeros: "007".
inline std::u16string ZeroPaddedText(std::int64_t value, std::size_t width) {
    std::u16string digits = DecimalText(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), u'0');
    }
    return digits;
}

}  // namespace velmora::store
