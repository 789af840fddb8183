#include "core/store/file_io.h"

#include <windows.h>

#include <optional>

namespace velmora::store {
namespace {

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Opened without any access to its contents and sharing everything, so that a file another
// program holds open can still be looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

// std::filesystem::equivalent is not used here: MinGW's compares the C runtime's file modes
// first, and those call a file ending in .exe executable and its other names not, so the
// executable as a second name of the message file would pass as another file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto first = IdentityOf(a);
    const auto second = IdentityOf(b);
    return first && second && *first == *second;
}

}  // namespace velmora::store
