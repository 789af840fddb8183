#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/store/file_io.h"

// The text files the lists are written to: CP949, every line ended by CR LF.
namespace velmora::lists {

// The lines as file bytes; nullopt when a character has no code in CP949.
std::optional<store::Bytes> EncodeLines(const std::vector<std::u16string>& lines);

// Adds the bytes to the end of the file, creating it when missing, and flushes them.
bool AppendToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Replaces the file's content by the bytes (creating it when missing) and flushes them.
bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace velmora::lists
