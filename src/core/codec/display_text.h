#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result/result.h"

namespace velmora::codec {

// The display text is the editable form of a message: CP949 text in which "$" is 0x00, "_" is
// 0x0A, "|" is 0x05 and "{HH}" is any single byte. Decoding and then encoding gives back the
// original bytes for every byte string.

// True when s is exactly two characters, each "0"-"9" or "A"-"F" (upper case only).
bool IsHexPair(std::u16string_view s);

// Bytes to display text. Never reads outside `bytes`. A unit cut short by the end of the
// message (a last byte 0x01-0x04, 0x06 or a lead byte 0x81-0xFE, or a 0x01 with a 0x40-0x4F
// parameter lacking its two following bytes) shows its remaining bytes as {HH} tokens.
std::u16string DecodeMsg(std::span<const std::uint8_t> bytes);

enum class EncodeError { BadToken, Unmappable };

// Why a text cannot be encoded, and where.
struct EncodeFailure {
    EncodeError error = EncodeError::BadToken;
    // 0-based index of the offending character (the "{" or "}", or the unmappable one).
    std::size_t position = 0;
};

// The encoded length in bytes, or why the text cannot be encoded.
using EncodeCheck = Result<std::size_t, EncodeFailure>;

// First pass: checks the tokens and that every character has a code, and counts the bytes.
// Only U+0000-U+0080 take one byte (their own value); anything else needs a double-byte code.
// Tokens are checked over the whole text first: a "{" that does not start a well-formed token,
// or a stray "}", is reported as BadToken even when an unmappable character comes before it.
EncodeCheck CheckDisplayText(std::u16string_view text);

// Second pass for a text that passed CheckDisplayText: returns exactly byteLength bytes (the
// length the check gave). It
// never writes more than that; should the text not match the count, it stops at the first unit
// that is malformed or does not fit and leaves the remaining bytes 0x00.
std::vector<std::uint8_t> WriteDisplayText(std::u16string_view text, std::size_t byteLength);

}  // namespace velmora::codec
