#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "core/store/read_only_file.h"

namespace velmora::store {

namespace {

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// ReadFile takes at most a DWORD of bytes; ReadAt loops over the rest.
constexpr std::size_t kLargestRead = 1u << 30;

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(
          path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) {
        ::CloseHandle(HandleOf(handle_));
    }
}

bool ReadOnlyFile::IsOpen() const {
    return HandleOf(handle_) != INVALID_HANDLE_VALUE;
}

bool ReadOnlyFile::IsOrdinary() const {
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; devices and pipes are
    // another type than a disk file.
    return IsOpen() && ::GetFileType(HandleOf(handle_)) == FILE_TYPE_DISK;
}

std::optional<std::uint64_t> ReadOnlyFile::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !::GetFileSizeEx(HandleOf(handle_), &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::size_t> ReadOnlyFile::ReadOnce(std::uint64_t pos, std::uint8_t* out,
                                                  std::size_t count) const {
    // On a handle opened without FILE_FLAG_OVERLAPPED the offset in OVERLAPPED makes this a
    // positioned read (pread) that returns when it is done.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(pos & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(pos >> 32);
    const auto wanted = static_cast<DWORD>(std::min(count, kLargestRead));
    DWORD read = 0;
    if (!::ReadFile(HandleOf(handle_), out, wanted, &read, &where)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        return std::nullopt;
    }
    return read;
}

}  // namespace velmora::store
