/*
 * Maps read-only onto the owner-write permission bit through std::filesystem, using error codes
 * instead of exceptions.
 */
#include "platform/file_attributes.h"

namespace velmora::platform {

bool IsOwnerReadOnly(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        // A path that cannot be examined counts as writable.
        return false;
    }
    return (status.permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
}

bool MakeOwnerWritable(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
    return !error;
}

}  // namespace velmora::platform
