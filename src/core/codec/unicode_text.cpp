/*
 * Converts text between UTF-16 and UTF-8 with ICU. Each direction calls the converter twice: first
 * with no buffer to learn the output length, then into a string of exactly that size. Utf8Of turns
 * a failed conversion into an empty string, and Utf16Of reports one as nullopt.
 */
#include "core/codec/unicode_text.h"

#include <unicode/ustring.h>

namespace velmora::codec {

std::string Utf8Of(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto units = static_cast<int32_t>(text.size());
    // The sizing call with zero capacity leaves status at U_BUFFER_OVERFLOW_ERROR for any
    // non-empty result, so status is reset before the real conversion.
    u_strToUTF8(nullptr, 0, &length, source, units, &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, &length, source, units, &status);
    return U_SUCCESS(status) ? out : std::string();
}

std::optional<std::u16string> Utf16Of(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto bytes = static_cast<int32_t>(text.size());
    u_strFromUTF8(nullptr, 0, &length, text.data(), bytes, &status);
    // The overflow error only means the zero-sized buffer was too small; any other failure means
    // malformed UTF-8.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, &length, text.data(), bytes,
                  &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace velmora::codec
