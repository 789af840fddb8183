// Paths as UTF-8 text and back. The command line's arguments, the messages printed and the
// catalogues hold UTF-8, while a path on Windows is UTF-16 and std::filesystem's plain narrow
// conversions there follow neither: Korean folder names pass only through these two.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::store {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace velmora::store
