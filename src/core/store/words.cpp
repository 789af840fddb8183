#include "core/store/words.h"

namespace velmora::store {

namespace {
std::uint32_t ByteAt(ByteSpan bytes, std::int64_t pos) {
    if (pos < 0 || pos >= static_cast<std::int64_t>(bytes.size())) {
        return 0;
    }
    return bytes[static_cast<std::size_t>(pos)];
}
}  // namespace

std::uint16_t WordAt(ByteSpan bytes, std::int64_t pos) {
    return static_cast<std::uint16_t>(ByteAt(bytes, pos) | (ByteAt(bytes, pos + 1) << 8));
}

std::int32_t Int32At(ByteSpan bytes, std::int64_t pos) {
    const std::uint32_t value = ByteAt(bytes, pos) | (ByteAt(bytes, pos + 1) << 8) |
                                (ByteAt(bytes, pos + 2) << 16) | (ByteAt(bytes, pos + 3) << 24);
    return static_cast<std::int32_t>(value);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t pos, std::uint16_t value) {
    bytes[pos] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutInt32(std::span<std::uint8_t> bytes, std::size_t pos, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[pos + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

}  // namespace velmora::store
