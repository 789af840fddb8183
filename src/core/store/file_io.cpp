#include "core/store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::store {

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Reads until `count` bytes or the end of the file; returns the number read or -1.
ssize_t ReadFully(int fd, std::uint8_t* out, std::size_t count, std::uint64_t pos) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(pos + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

bool IsOrdinaryFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

std::optional<std::uint64_t> FileLength(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path) {
    Bytes bytes;
    if (!ReadWholeFileInto(path, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

bool ReadWholeFileInto(const std::filesystem::path& path, Bytes& bytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t n = ReadFully(fd.get(), bytes.data(), bytes.size(), 0);
    if (n < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(n));
    return true;
}

BoundedRead ReadOrdinaryFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    // Without O_NONBLOCK, opening a pipe nobody writes would wait for ever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        const bool present = ::stat(path.c_str(), &info) == 0;
        return {
            {},
            present && !S_ISREG(info.st_mode) ? ReadFault::NotOrdinaryFile : ReadFault::Unreadable};
    }
    if (!S_ISREG(info.st_mode)) {
        return {{}, ReadFault::NotOrdinaryFile};
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return {{}, ReadFault::TooLarge};
    }
    BoundedRead read;
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t n = ReadFully(fd.get(), read.bytes.data(), read.bytes.size(), 0);
    if (n < 0) {
        return {{}, ReadFault::Unreadable};
    }
    read.bytes.resize(static_cast<std::size_t>(n));
    return read;
}

bool ReadExactlyAt(const std::filesystem::path& path, std::uint64_t pos,
                   std::span<std::uint8_t> out) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.valid() &&
           ReadFully(fd.get(), out.data(), out.size(), pos) == static_cast<ssize_t>(out.size());
}

std::optional<Bytes> ReadBytesAt(const std::filesystem::path& path, std::uint64_t pos,
                                 std::size_t count) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return std::nullopt;
    }
    Bytes bytes(count, 0);
    if (ReadFully(fd.get(), bytes.data(), count, pos) < 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace velmora::store
