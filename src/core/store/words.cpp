/*
 * Little-endian writers, low byte first, matching WordAt and Int32At. Unlike the readers they do
 * no bounds check, so the bytes from pos must lie inside the span.
 */
#include "core/store/words.h"

namespace velmora::store {

void PutWord(std::span<std::uint8_t> bytes, std::size_t pos, std::uint16_t value) {
    bytes[pos] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutInt32(std::span<std::uint8_t> bytes, std::size_t pos, std::int32_t value) {
    // Converting to unsigned lets the shifts work on the bit pattern, so -2 is written as FE FF FF
    // FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[pos + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

}  // namespace velmora::store
