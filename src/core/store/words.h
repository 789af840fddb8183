#pragma once

#include <cstdint>
#include <span>

namespace velmora::store {

using ByteSpan = std::span<const std::uint8_t>;

// Offset entries and counts in the message file are 16-bit words that the
// game reads unsigned. The value a stored word stands for, 0 ... 65535:
constexpr std::int32_t WordValue(std::int16_t word) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(word));
}

// The word that stores a value: takes -32768 ... 65535 and gives the word
// with that bit pattern.
constexpr std::int16_t StoredWord(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Little-endian reads that treat bytes outside the buffer (also before its
// start) as zeros, the way a plain file read past the end behaves. Inline: a
// load reads every offset entry of the file through them.
inline std::uint32_t ByteAt(ByteSpan bytes, std::int64_t pos) {
    if (pos < 0 || pos >= static_cast<std::int64_t>(bytes.size())) {
        return 0;
    }
    return bytes[static_cast<std::size_t>(pos)];
}

inline std::uint16_t WordAt(ByteSpan bytes, std::int64_t pos) {
    return static_cast<std::uint16_t>(ByteAt(bytes, pos) | (ByteAt(bytes, pos + 1) << 8));
}

inline std::int32_t Int32At(ByteSpan bytes, std::int64_t pos) {
    const std::uint32_t value = ByteAt(bytes, pos) | (ByteAt(bytes, pos + 1) << 8) |
                                (ByteAt(bytes, pos + 2) << 16) | (ByteAt(bytes, pos + 3) << 24);
    return static_cast<std::int32_t>(value);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t pos, std::uint16_t value);
void PutInt32(std::span<std::uint8_t> bytes, std::size_t pos, std::int32_t value);

}  // namespace velmora::store
