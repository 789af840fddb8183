// The file operations a commit makes, behind one small interface so that a test can make
// any single one of them fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::edit {

enum class OpenMode {
    CreateTruncate,  // write only; created, or emptied when it exists
    WriteExisting,   // write only; the file must exist and keeps its bytes
};

// Results follow POSIX: a negative value is -errno. Writes may be short and may be
// interrupted (-EINTR); callers loop.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::filesystem::path& path, OpenMode mode) = 0;  // a handle >= 0
    virtual std::int64_t Write(int handle, store::ByteSpan bytes, std::uint64_t pos) = 0;
    virtual int Sync(int handle) = 0;
    virtual int Close(int handle) = 0;  // releases the handle even when it reports an error
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int Remove(const std::filesystem::path& path) = 0;  // -ENOENT when missing
    virtual int SyncFolder(const std::filesystem::path& folder) = 0;
    virtual std::optional<store::Bytes> ReadFile(const std::filesystem::path& path) = 0;
    // Exactly `count` bytes from `pos`; nullopt when the file is shorter or unreadable.
    virtual std::optional<store::Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                               std::size_t count) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
};

class RealFileSystem final : public FileSystem {
  public:
    int Open(const std::filesystem::path& path, OpenMode mode) override;
    std::int64_t Write(int handle, store::ByteSpan bytes, std::uint64_t pos) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Remove(const std::filesystem::path& path) override;
    int SyncFolder(const std::filesystem::path& folder) override;
    std::optional<store::Bytes> ReadFile(const std::filesystem::path& path) override;
    std::optional<store::Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                       std::size_t count) override;
    bool Exists(const std::filesystem::path& path) override;
};

}  // namespace velmora::edit
