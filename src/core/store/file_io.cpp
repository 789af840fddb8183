/*
 * Reads files whole or from a position, each call opening its own ReadOnlyFile for the path and
 * going through its Size and ReadAt. ReadWholeFileInto and ReadOrdinaryFile size a buffer from the
 * file's length, read from offset 0 and then shrink the buffer to the count actually read.
 * ReadOrdinaryFile first asks the opened file whether it is ordinary, and it refuses a length
 * above maxBytes before allocating anything. ReadBytesAt allocates `count` zeroed bytes, so
 * whatever is not read stays zero.
 */
#include "core/store/file_io.h"

#include "core/store/read_only_file.h"

namespace velmora::store {

bool IsOrdinaryFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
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
    const ReadOnlyFile file(path);
    const auto size = file.Size();
    if (!size) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(*size));
    const auto read = file.ReadAt(0, bytes.data(), bytes.size());
    if (!read) {
        return false;
    }
    // A file that shrank after Size was taken gives fewer bytes, and this drops the unread tail,
    // which may still hold the buffer's old content.
    bytes.resize(*read);
    return true;
}

Result<Bytes, ReadFault> ReadOrdinaryFile(const std::filesystem::path& path,
                                          std::uint64_t maxBytes) {
    const ReadOnlyFile file(path);
    if (!file.IsOpen()) {
        std::error_code error;
        // When the open failed, a path that exists but is not a regular file (a folder, say) is
        // told apart from one that is missing or unreadable.
        const auto status = std::filesystem::status(path, error);
        const bool present = !error && std::filesystem::exists(status);
        return Unexpected(present && !std::filesystem::is_regular_file(status)
                              ? ReadFault::NotOrdinaryFile
                              : ReadFault::Unreadable);
    }
    // Checked on the file opened, not on the name: a device or a pipe is never read.
    if (!file.IsOrdinary()) {
        return Unexpected(ReadFault::NotOrdinaryFile);
    }
    const auto size = file.Size();
    if (!size) {
        return Unexpected(ReadFault::Unreadable);
    }
    if (*size > maxBytes) {
        return Unexpected(ReadFault::TooLarge);
    }
    Bytes bytes(static_cast<std::size_t>(*size));
    const auto n = file.ReadAt(0, bytes.data(), bytes.size());
    if (!n) {
        return Unexpected(ReadFault::Unreadable);
    }
    bytes.resize(*n);
    return bytes;
}

bool ReadExactlyAt(const std::filesystem::path& path, std::uint64_t pos,
                   std::span<std::uint8_t> out) {
    const auto read = ReadOnlyFile(path).ReadAt(pos, out.data(), out.size());
    // A short read, such as one running past the end of the file, counts as a failure.
    return read && *read == out.size();
}

std::optional<Bytes> ReadBytesAt(const std::filesystem::path& path, std::uint64_t pos,
                                 std::size_t count) {
    const ReadOnlyFile file(path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    Bytes bytes(count, 0);
    if (!file.ReadAt(pos, bytes.data(), count)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace velmora::store
