// UTF-8, the encoding of catalogues, step files and terminals, and the UTF-16 of the
// window's texts, converted by ICU.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::codec {

std::string Utf8Of(std::u16string_view text);
// nullopt for bytes that are not well-formed UTF-8.
std::optional<std::u16string> Utf16Of(std::string_view text);

}  // namespace velmora::codec
