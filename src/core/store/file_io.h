#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/result/result.h"

namespace velmora::store {

using Bytes = std::vector<std::uint8_t>;

// An existing ordinary file (not a folder, not a device).
bool IsOrdinaryFile(const std::filesystem::path& path);
// Two names of one file (the same device and inode, or volume and file index on Windows);
// false when either cannot be looked at. One implementation file per kind of system.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);
std::optional<std::uint64_t> FileLength(const std::filesystem::path& path);

// The whole file; nullopt when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path);
// The same into `bytes`, whose storage is reused: what the file overwrites is not cleared
// first. False, with `bytes` unspecified, when the file cannot be read.
bool ReadWholeFileInto(const std::filesystem::path& path, Bytes& bytes);

// Exactly out.size() bytes from `pos` into the caller's buffer, which need not be
// initialised; false when the file is shorter or cannot be read.
bool ReadExactlyAt(const std::filesystem::path& path, std::uint64_t pos,
                   std::span<std::uint8_t> out);

// A file read whole only when it is an ordinary file of at most `maxBytes`: a device, a pipe
// or a folder is refused before a byte is read (it could stream forever or block).
enum class ReadFault { Unreadable, NotOrdinaryFile, TooLarge };
Result<Bytes, ReadFault> ReadOrdinaryFile(const std::filesystem::path& path,
                                          std::uint64_t maxBytes);

// `count` bytes from `pos`; bytes past the end of the file read as zeros.
std::optional<Bytes> ReadBytesAt(const std::filesystem::path& path, std::uint64_t pos,
                                 std::size_t count);

}  // namespace velmora::store
