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
// The files themselves are written with store::AppendToFile and store::WriteNewFile, through
// the file system seam.

}  // namespace velmora::lists
