// The display text both ways. Any bytes decode to a text that encodes back to exactly those
// bytes; any UTF-16 text is either refused at a position inside it or encodes to exactly the
// number of bytes the first pass counted, and a count that is too small is never overrun.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/codec/code_page.h"
#include "core/codec/display_text.h"
#include "core/codec/view_text.h"
#include "game_input.h"

namespace {

using namespace velmora;
using fuzz::Require;

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void CheckBytesRoundTrip(std::span<const std::uint8_t> bytes) {
    const std::u16string text = codec::DecodeMsg(bytes);
    const codec::EncodeCheck check = codec::CheckDisplayText(text);
    Require(check.ok() && *check == bytes.size());
    Require(SameBytes(codec::WriteDisplayText(text, *check), bytes));
}

std::u16string TextOf(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}

void CheckTypedText(const std::u16string& text) {
    const codec::EncodeCheck check = codec::CheckDisplayText(text);
    if (!check) {
        Require(check.error().position < text.size());
        return;
    }
    Require(codec::WriteDisplayText(text, *check).size() == *check);
    // The vector is exactly as long as asked for, so a write past it is a heap overflow.
    Require(codec::WriteDisplayText(text, *check / 2).size() == *check / 2);
}

// Plain CP949 text: what encodes decodes back to the same text.
void CheckCodePage(const std::u16string& text) {
    const auto encoded = codec::EncodeCp949(text);
    if (!encoded) {
        return;
    }
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(encoded->data()), encoded->size());
    Require(codec::DecodeCp949(bytes) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckBytesRoundTrip(bytes);
    codec::ViewText(bytes);
    const std::u16string text = TextOf(bytes);
    CheckTypedText(text);
    CheckCodePage(text);
    return 0;
}
