/*
 * Paths name the same file when std::filesystem::equivalent says so. The error_code form returns
 * false on failure instead of throwing.
 */
#include "core/store/file_io.h"

namespace velmora::store {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace velmora::store
