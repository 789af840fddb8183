#include "core/export/list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/codec/code_page.h"

namespace velmora::lists {
namespace {

constexpr mode_t kNewFileMode = 0644;

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

// A short write, a failed flush or a failed close all count as a failed write.
bool WriteThrough(const std::filesystem::path& path, int flags,
                  std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

}  // namespace

std::optional<store::Bytes> EncodeLines(const std::vector<std::u16string>& lines) {
    store::Bytes bytes;
    for (const std::u16string& line : lines) {
        const std::optional<std::string> encoded = codec::EncodeCp949(line);
        if (!encoded) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), encoded->begin(), encoded->end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

bool AppendToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return WriteThrough(path, O_APPEND, bytes);
}

bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return WriteThrough(path, O_TRUNC, bytes);
}

}  // namespace velmora::lists
