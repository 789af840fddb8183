// Scratch files on POSIX systems: on Linux an anonymous memory file (memfd), opened by the
// library through /proc/self/fd, which leaves nothing behind even after a crash; elsewhere, or
// without /proc, a file in the temporary folder, removed when done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/file_io.h"
#include "core/store/scratch_file.h"

namespace velmora::store {

namespace {

// The descriptor as a path of its own: every open of it reaches the same file.
std::string DescriptorPath(int handle) {
    return "/proc/self/fd/" + std::to_string(handle);
}

int MemoryFile() {
#ifdef __linux__
    const int handle = ::memfd_create("velmora-scratch", MFD_CLOEXEC);
    if (handle >= 0 && ::access(DescriptorPath(handle).c_str(), R_OK | W_OK) != 0) {
        ::close(handle);
        return -1;
    }
    return handle;
#else
    return -1;
#endif
}

}  // namespace

std::optional<ScratchFile> ScratchFile::Create() {
    if (const int handle = MemoryFile(); handle >= 0) {
        return ScratchFile(handle, DescriptorPath(handle));
    }
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / "velmora-XXXXXX").string();
    if (error) {
        path = "/tmp/velmora-XXXXXX";
    }
    const int handle = ::mkstemp(path.data());
    if (handle < 0) {
        return std::nullopt;
    }
    return ScratchFile(handle, path);
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)) {
    other.handle_ = -1;
    other.path_.clear();
}

ScratchFile::~ScratchFile() {
    if (handle_ < 0) {
        return;
    }
    if (!path_.starts_with("/proc/")) {
        ::unlink(path_.c_str());
    }
    ::close(handle_);
}

bool ScratchFile::Write(ByteSpan bytes) {
    if (::ftruncate(handle_, 0) != 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(handle_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<Bytes> ScratchFile::Read() const {
    // Through its path (a memory file's /proc name too), with the one reading loop.
    return ReadWholeFile(path_);
}

}  // namespace velmora::store
