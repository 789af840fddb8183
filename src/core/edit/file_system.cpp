/*
 * Implements FileSystem with POSIX calls, turning each failure into -errno through Result, which
 * must read errno straight after the call it wraps. Opens retry on EINTR and set O_CLOEXEC. Writes
 * use pwrite at an absolute position, and reads go through the store helpers.
 */
#include "core/edit/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velmora::edit {

namespace {

int Result(int returned) {
    return returned < 0 ? -errno : returned;
}

int OpenRetrying(const char* path, int flags, mode_t permissions = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, permissions);
    } while (fd < 0 && errno == EINTR);
    return Result(fd);
}

}  // namespace

int RealFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    if (mode == OpenMode::CreateTruncate) {
        // The 0666 permissions are narrowed by the process umask.
        return OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    return OpenRetrying(path.c_str(), O_WRONLY);
}

std::int64_t RealFileSystem::Write(int handle, store::ByteSpan bytes, std::uint64_t pos) {
    // pwrite leaves the handle's file position alone. A short count is returned as it is, for the
    // caller to loop on.
    const ssize_t n = ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(pos));
    return n < 0 ? -errno : n;
}

int RealFileSystem::Sync(int handle) {
    return Result(::fsync(handle));
}

int RealFileSystem::Close(int handle) {
    return Result(::close(handle));
}

int RealFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return Result(std::rename(from.c_str(), to.c_str()));
}

int RealFileSystem::Remove(const std::filesystem::path& path) {
    return Result(::unlink(path.c_str()));
}

int RealFileSystem::SyncFolder(const std::filesystem::path& folder) {
    // The folder is opened read-only and fsynced so that a rename or create inside it reaches the
    // disk; the result of close is dropped.
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return fd;
    }
    const int synced = Result(::fsync(fd));
    ::close(fd);
    return synced;
}

std::optional<store::Bytes> RealFileSystem::ReadFile(const std::filesystem::path& path) {
    return store::ReadWholeFile(path);
}

std::optional<store::Bytes> RealFileSystem::ReadAt(const std::filesystem::path& path,
                                                   std::uint64_t pos, std::size_t count) {
    const auto length = store::FileLength(path);
    // The length is checked first, and the check is written as a subtraction so that pos + count
    // cannot overflow.
    if (!length || *length < pos || *length - pos < count) {
        return std::nullopt;
    }
    return store::ReadBytesAt(path, pos, count);
}

bool RealFileSystem::Exists(const std::filesystem::path& path) {
    // The error_code overload turns a failed check into false instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace velmora::edit
