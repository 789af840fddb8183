#pragma once

#include <filesystem>

namespace velmora::platform {

// The owner's write permission stands for the read-only attribute. Both
// platforms use these.
bool IsOwnerReadOnly(const std::filesystem::path& path);
bool MakeOwnerWritable(const std::filesystem::path& path);

}  // namespace velmora::platform
