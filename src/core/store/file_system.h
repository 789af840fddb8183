// Every write of the editor goes through this one small interface: the real files behind it
// in the program, a file system that fails on demand in the tests. The functions below the
// interface are the editor's only ways of writing a file; they loop over short writes and
// check every flush and close. The change history's folders and links and the writers' lock
// go through it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/result/result.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::store {

enum class OpenMode {
    CreateTruncate,  // write only; created, or emptied when it exists
    CreateFresh,     // write only; created new, never an existing file or a link
    WriteExisting,   // write only; the file must exist and keeps its bytes
};

// A failed operation of the file system: a positive errno value, on Windows too (its port
// translates), except for an exceeded disk quota there, which keeps Windows' own code
// (kQuotaExceeded). Inside a record of a write (WriteResult, a commit's result) a code of 0
// says that no operation failed.
struct SystemError {
    int code = 0;
    friend bool operator==(const SystemError&, const SystemError&) = default;
};

// What an operation of the file system gives: its value (nothing, a handle, a count), or why
// it failed.
template <typename T = void>
using SystemResult = Result<T, SystemError>;

inline Unexpected<SystemError> SystemFailure(int code) {
    return Unexpected(SystemError{code});
}

// Writes may be short and may be interrupted (EINTR); callers loop (WriteAll does).
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual SystemResult<int> Open(const std::filesystem::path& path, OpenMode mode) = 0;
    // How many of the bytes were written.
    virtual SystemResult<std::size_t> Write(int handle, ByteSpan bytes, std::uint64_t pos) = 0;
    virtual SystemResult<> Sync(int handle) = 0;
    virtual SystemResult<> Close(int handle) = 0;  // releases the handle even when it fails
    // Gives the open file the permissions of `model`, and its owner and group where the
    // process may (a refused change of owner is not an error).
    virtual SystemResult<> CopyAttributes(int handle, const std::filesystem::path& model) = 0;
    virtual SystemResult<> Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) = 0;
    virtual SystemResult<> Remove(const std::filesystem::path& path) = 0;  // ENOENT when missing
    virtual SystemResult<> SyncFolder(const std::filesystem::path& folder) = 0;
    // Succeeds when new files can be made in the folder.
    virtual SystemResult<> CheckFolderWritable(const std::filesystem::path& folder) = 0;
    // Reads say only whether they got the bytes: no caller acts on why a read failed.
    virtual std::optional<Bytes> ReadFile(const std::filesystem::path& path) = 0;
    // Exactly `count` bytes from `pos`; nullopt when the file is shorter or unreadable.
    virtual std::optional<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                        std::size_t count) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;

    // Folders and links, for the change history. MakeFolder fails with EEXIST when something
    // is there already; RemoveFolder removes an empty folder; Link makes a second name for an
    // existing file (a hard link), EXDEV, EPERM or ENOTSUP where the file system has none.
    virtual SystemResult<> MakeFolder(const std::filesystem::path& folder) = 0;
    virtual SystemResult<> RemoveFolder(const std::filesystem::path& folder) = 0;
    virtual SystemResult<> Link(const std::filesystem::path& existing,
                                const std::filesystem::path& link) = 0;

    // The writers' lock: an exclusive lock on the lock file (created when missing), held until
    // Unlock or the end of the process, whatever the lock file's existence says. A handle, or
    // EAGAIN at once when another holder has it (another process, or another handle of this
    // one).
    virtual SystemResult<int> TryLock(const std::filesystem::path& lockFile) = 0;
    virtual void Unlock(int handle) = 0;
};

// The files on the disk of this machine.
class RealFileSystem final : public FileSystem {
  public:
    SystemResult<int> Open(const std::filesystem::path& path, OpenMode mode) override;
    SystemResult<std::size_t> Write(int handle, ByteSpan bytes, std::uint64_t pos) override;
    SystemResult<> Sync(int handle) override;
    SystemResult<> Close(int handle) override;
    SystemResult<> CopyAttributes(int handle, const std::filesystem::path& model) override;
    SystemResult<> Rename(const std::filesystem::path& from,
                          const std::filesystem::path& to) override;
    SystemResult<> Remove(const std::filesystem::path& path) override;
    SystemResult<> SyncFolder(const std::filesystem::path& folder) override;
    SystemResult<> CheckFolderWritable(const std::filesystem::path& folder) override;
    std::optional<Bytes> ReadFile(const std::filesystem::path& path) override;
    std::optional<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                std::size_t count) override;
    bool Exists(const std::filesystem::path& path) override;
    SystemResult<> MakeFolder(const std::filesystem::path& folder) override;
    SystemResult<> RemoveFolder(const std::filesystem::path& folder) override;
    SystemResult<> Link(const std::filesystem::path& existing,
                        const std::filesystem::path& link) override;
    SystemResult<int> TryLock(const std::filesystem::path& lockFile) override;
    void Unlock(int handle) override;
};

// What a write did: nothing went wrong, or which file failed and why.
struct WriteResult {
    std::filesystem::path file;  // the file that failed
    SystemError error;           // the cause; code 0 when all went well
    // Nothing was written: the bytes found were not the ones expected (another program
    // changed the file).
    bool changedOnDisk = false;
    bool ok() const { return error.code == 0 && !changedOnDisk; }
};

// Why a write failed, as far as the user can act on it. Busy: another writer holds the lock.
enum class WriteCause { DiskFull, QuotaExceeded, NotPermitted, Busy, Other };
// The errno of an exceeded disk quota. Windows' C library has none, so its port reports
// Windows' own code (ERROR_DISK_QUOTA_EXCEEDED), which no errno value uses.
#ifdef EDQUOT
inline constexpr int kQuotaExceeded = EDQUOT;
#else
inline constexpr int kQuotaExceeded = 1295;
#endif
WriteCause CauseOf(SystemError error);

// The file a path names, behind any symbolic links; the path itself when it cannot be
// resolved (a missing file is reported by the operation that needs it).
std::filesystem::path RealFile(const std::filesystem::path& path);
// The folder a file is in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Removes the file; succeeds also when it was not there.
SystemResult<> RemoveIfPresent(FileSystem& fs, const std::filesystem::path& path);

// The one short-write loop: all of `bytes` at `pos` (a write that makes no progress fails
// with EIO).
SystemResult<> WriteAll(FileSystem& fs, int handle, ByteSpan bytes, std::uint64_t pos);
// Opens the file, gives it the attributes of `attributesOf` when that is not empty, writes
// the bytes at `pos`, flushes them and closes it; the first failure.
SystemResult<> WriteDurably(FileSystem& fs, const std::filesystem::path& path, OpenMode mode,
                            std::uint64_t pos, ByteSpan bytes,
                            const std::filesystem::path& attributesOf = {});

// Makes the file (behind any link) hold exactly `bytes`: written in full beside it and renamed
// over it, so that a failure leaves the old file as it was. A new file keeps the old one's
// permissions. With ReadBack::Yes the file beside it is read back and compared before the
// rename (EIO when it differs).
enum class ReadBack { No, Yes };
WriteResult WriteNewFile(FileSystem& fs, const std::filesystem::path& path, ByteSpan bytes,
                         ReadBack readBack = ReadBack::No);
// Adds the bytes at the end of the file, creating it when missing; as safe as WriteNewFile.
WriteResult AppendToFile(FileSystem& fs, const std::filesystem::path& path, ByteSpan bytes);
// Overwrites `expected` at `pos` of an existing file with `bytes` of the same length and
// flushes them, only while the file still holds `expected` there (changedOnDisk when not) and
// only inside the file: it never grows. When the write fails, `expected` is written back.
WriteResult WriteBytesAt(FileSystem& fs, const std::filesystem::path& path, std::uint64_t pos,
                         ByteSpan expected, ByteSpan bytes);

}  // namespace velmora::store
