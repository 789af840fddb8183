/*
 * Builds the editor's writes on the FileSystem interface, so the same steps run over the real disk
 * or a test file system. WriteAll loops until every byte is written. WriteDurably opens the file,
 * writes, syncs and always closes it. WriteNewFile writes a ".tmp" side file beside the resolved
 * target, may read it back, then renames it over the target; AppendToFile reads the old content
 * and goes through WriteNewFile. WriteBytesAt patches bytes in place, but only after checking the
 * old ones.
 */
#include "core/store/file_system.h"

#include <algorithm>
#include <cerrno>

namespace velmora::store {

namespace {

// Where WriteNewFile builds the new file before renaming it over the old one.
std::filesystem::path SidePath(const std::filesystem::path& file) {
    std::filesystem::path side = file;
    side += ".tmp";
    return side;
}

WriteResult Failed(const std::filesystem::path& file, SystemError error) {
    return {file, error};
}

}  // namespace

// Maps errno codes to the causes shown to the user; EAGAIN is what TryLock reports when another
// writer holds the lock, hence Busy.
WriteCause CauseOf(SystemError error) {
    switch (error.code) {
        case ENOSPC:
            return WriteCause::DiskFull;
        case kQuotaExceeded:
            return WriteCause::QuotaExceeded;
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteCause::NotPermitted;
        case EAGAIN:
            return WriteCause::Busy;
        default:
            return WriteCause::Other;
    }
}

// The reads are the same on every system.
std::optional<Bytes> RealFileSystem::ReadFile(const std::filesystem::path& path) {
    return ReadWholeFile(path);
}

std::optional<Bytes> RealFileSystem::ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                            std::size_t count) {
    const auto length = FileLength(path);
    // Tested as length - pos, so pos + count cannot overflow: with length 10, pos 8 and count 4, 2
    // < 4 fails here, where ReadBytesAt would pad with zeros.
    if (!length || *length < pos || *length - pos < count) {
        return std::nullopt;
    }
    return ReadBytesAt(path, pos, count);
}

bool RealFileSystem::Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

SystemResult<> RemoveIfPresent(FileSystem& fs, const std::filesystem::path& path) {
    SystemResult<> removed = fs.Remove(path);
    if (!removed && removed.error().code == ENOENT) {
        return {};
    }
    return removed;
}

std::filesystem::path RealFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

SystemResult<> WriteAll(FileSystem& fs, int handle, ByteSpan bytes, std::uint64_t pos) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const SystemResult<std::size_t> n = fs.Write(handle, bytes.subspan(done), pos + done);
        // An interrupted write wrote nothing and is retried at the same offset.
        if (!n && n.error().code == EINTR) {
            continue;
        }
        if (!n) {
            return Unexpected(n.error());
        }
        // A zero count would loop forever, and one larger than asked would push done past the end.
        if (*n == 0 || *n > bytes.size() - done) {
            return SystemFailure(EIO);
        }
        done += *n;
    }
    return {};
}

SystemResult<> WriteDurably(FileSystem& fs, const std::filesystem::path& path, OpenMode mode,
                            std::uint64_t pos, ByteSpan bytes,
                            const std::filesystem::path& attributesOf) {
    const SystemResult<int> handle = fs.Open(path, mode);
    if (!handle) {
        return Unexpected(handle.error());
    }
    SystemResult<> result =
        attributesOf.empty() ? SystemResult<>() : fs.CopyAttributes(*handle, attributesOf);
    if (result) {
        result = WriteAll(fs, *handle, bytes, pos);
    }
    if (result) {
        result = fs.Sync(*handle);
    }
    // Close runs even after a failure so the handle is released; the first failure wins, and a
    // failing close fails an otherwise good write.
    const SystemResult<> closed = fs.Close(*handle);
    return result ? closed : result;
}

WriteResult WriteNewFile(FileSystem& fs, const std::filesystem::path& path, ByteSpan bytes,
                         ReadBack readBack) {
    const std::filesystem::path real = RealFile(path);
    const std::filesystem::path side = SidePath(real);
    // Checked before writing, because only a file being replaced lends its attributes to the side
    // file.
    const bool replacing = fs.Exists(real);
    // A side file left by an earlier failed write would make CreateFresh fail with EEXIST.
    SystemResult<> result = RemoveIfPresent(fs, side);
    if (result) {
        result = WriteDurably(fs, side, OpenMode::CreateFresh, 0, bytes,
                              replacing ? real : std::filesystem::path());
    }
    if (result && readBack == ReadBack::Yes) {
        const std::optional<Bytes> written = fs.ReadFile(side);
        if (!written || !std::equal(written->begin(), written->end(), bytes.begin(), bytes.end())) {
            result = SystemFailure(EIO);
        }
    }
    if (result) {
        result = fs.Rename(side, real);
    }
    if (!result) {
        // The result of this removal is ignored; the error reported is the write's.
        RemoveIfPresent(fs, side);
        return Failed(real, result.error());
    }
    fs.SyncFolder(FolderOf(real));  // the new content is whole either way
    return {};
}

WriteResult AppendToFile(FileSystem& fs, const std::filesystem::path& path, ByteSpan bytes) {
    Bytes whole;
    if (fs.Exists(path)) {
        auto old = fs.ReadFile(path);
        if (!old) {
            return Failed(RealFile(path), SystemError{EIO});
        }
        whole = std::move(*old);
    }
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    // The whole file is rewritten through the side file, so an append never leaves a half-appended
    // file.
    return WriteNewFile(fs, path, whole);
}

WriteResult WriteBytesAt(FileSystem& fs, const std::filesystem::path& path, std::uint64_t pos,
                         ByteSpan expected, ByteSpan bytes) {
    const std::filesystem::path real = RealFile(path);
    if (expected.size() != bytes.size()) {
        return Failed(real, SystemError{EINVAL});
    }
    const auto before = fs.ReadAt(real, pos, bytes.size());
    if (!before) {
        return Failed(real, SystemError{EINVAL});  // not inside the file
    }
    if (!std::equal(before->begin(), before->end(), expected.begin(), expected.end())) {
        return {real, {}, true};
    }
    const SystemResult<> result = WriteDurably(fs, real, OpenMode::WriteExisting, pos, bytes);
    if (!result) {
        // Half a write would leave neither the old nor the new bytes.
        WriteDurably(fs, real, OpenMode::WriteExisting, pos, expected);
        return Failed(real, result.error());
    }
    return {};
}

}  // namespace velmora::store
