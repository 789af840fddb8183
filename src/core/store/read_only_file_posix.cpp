/*
 * POSIX side of ReadOnlyFile: handle_ holds the descriptor from open, where -1 (also open's
 * failure value) means closed, and each query checks IsOpen before using it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/store/read_only_file.h"

namespace velmora::store {

namespace {

constexpr std::intptr_t kClosed = -1;

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) {
        ::close(Descriptor(handle_));
    }
}

bool ReadOnlyFile::IsOpen() const {
    return handle_ != kClosed;
}

bool ReadOnlyFile::IsOrdinary() const {
    struct stat info {};
    return IsOpen() && ::fstat(Descriptor(handle_), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::uint64_t> ReadOnlyFile::Size() const {
    struct stat info {};
    // A failed fstat or a negative st_size gives nullopt rather than a wrapped unsigned size.
    if (!IsOpen() || ::fstat(Descriptor(handle_), &info) != 0 || info.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::size_t> ReadOnlyFile::ReadOnce(std::uint64_t pos, std::uint8_t* out,
                                                  std::size_t count) const {
    for (;;) {
        // pread does not move the descriptor's offset, so reads through the same const object do
        // not disturb each other.
        const ssize_t n = ::pread(Descriptor(handle_), out, count, static_cast<off_t>(pos));
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        // A read cut short by a signal is retried. Any other error ends in nullopt.
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

}  // namespace velmora::store
