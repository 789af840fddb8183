// Every write of the editor goes through this one small interface: the real files behind it
// in the program, a file system that fails on demand in the tests. The functions below the
// interface are the editor's only ways of writing a file; they loop over short writes and
// check every flush and close. The change history's folders and links and the writers' lock
// go through it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::store {

enum class OpenMode {
    CreateTruncate,  // write only; created, or emptied when it exists
    CreateFresh,     // write only; created new, never an existing file or a link
    WriteExisting,   // write only; the file must exist and keeps its bytes
};

// Results follow POSIX: a negative value is -errno. Writes may be short and may be
// interrupted (-EINTR); callers loop (WriteAll does).
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::filesystem::path& path, OpenMode mode) = 0;  // a handle >= 0
    virtual std::int64_t Write(int handle, ByteSpan bytes, std::uint64_t pos) = 0;
    virtual int Sync(int handle) = 0;
    virtual int Close(int handle) = 0;  // releases the handle even when it reports an error
    // Gives the open file the permissions of `model`, and its owner and group where the
    // process may (a refused change of owner is not an error).
    virtual int CopyAttributes(int handle, const std::filesystem::path& model) = 0;
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int Remove(const std::filesystem::path& path) = 0;  // -ENOENT when missing
    virtual int SyncFolder(const std::filesystem::path& folder) = 0;
    // 0 when new files can be made in the folder, else -errno.
    virtual int CheckFolderWritable(const std::filesystem::path& folder) = 0;
    virtual std::optional<Bytes> ReadFile(const std::filesystem::path& path) = 0;
    // Exactly `count` bytes from `pos`; nullopt when the file is shorter or unreadable.
    virtual std::optional<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                        std::size_t count) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;

    // Folders and links, for the change history. MakeFolder gives -EEXIST when something is
    // there already; RemoveFolder removes an empty folder; Link makes a second name for an
    // existing file (a hard link), -EXDEV, -EPERM or -ENOTSUP where the file system has none.
    virtual int MakeFolder(const std::filesystem::path& folder) = 0;
    virtual int RemoveFolder(const std::filesystem::path& folder) = 0;
    virtual int Link(const std::filesystem::path& existing, const std::filesystem::path& link) = 0;

    // The writers' lock: an exclusive lock on the lock file (created when missing), held until
    // Unlock or the end of the process, whatever the lock file's existence says. A handle >= 0;
    // -EAGAIN at once when another holder has it (another process, or another handle of this
    // one); else -errno.
    virtual int TryLock(const std::filesystem::path& lockFile) = 0;
    virtual void Unlock(int handle) = 0;
};

// The files on the disk of this machine.
class RealFileSystem final : public FileSystem {
  public:
    int Open(const std::filesystem::path& path, OpenMode mode) override;
    std::int64_t Write(int handle, ByteSpan bytes, std::uint64_t pos) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int CopyAttributes(int handle, const std::filesystem::path& model) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Remove(const std::filesystem::path& path) override;
    int SyncFolder(const std::filesystem::path& folder) override;
    int CheckFolderWritable(const std::filesystem::path& folder) override;
    std::optional<Bytes> ReadFile(const std::filesystem::path& path) override;
    std::optional<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t pos,
                                std::size_t count) override;
    bool Exists(const std::filesystem::path& path) override;
    int MakeFolder(const std::filesystem::path& folder) override;
    int RemoveFolder(const std::filesystem::path& folder) override;
    int Link(const std::filesystem::path& existing, const std::filesystem::path& link) override;
    int TryLock(const std::filesystem::path& lockFile) override;
    void Unlock(int handle) override;
};

// What a write did: nothing went wrong, or which file failed and why.
struct WriteResult {
    std::filesystem::path file;  // the file that failed
    int error = 0;               // the cause, a positive errno value; 0 when all went well
    // Nothing was written: the bytes found were not the ones expected (another program
    // changed the file).
    bool changedOnDisk = false;
    bool ok() const { return error == 0 && !changedOnDisk; }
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
WriteCause CauseOf(int error);

// The file a path names, behind any symbolic links; the path itself when it cannot be
// resolved (a missing file is reported by the operation that needs it).
std::filesystem::path RealFile(const std::filesystem::path& path);
// The folder a file is in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Removes the file; 0 also when it was not there, else -errno.
int RemoveIfPresent(FileSystem& fs, const std::filesystem::path& path);

// The one short-write loop: all of `bytes` at `pos`; 0, or -errno (a write that makes no
// progress is -EIO).
int WriteAll(FileSystem& fs, int handle, ByteSpan bytes, std::uint64_t pos);
// Opens the file, gives it the attributes of `attributesOf` when that is not empty, writes
// the bytes at `pos`, flushes them and closes it; 0 or -errno of the first failure.
int WriteDurably(FileSystem& fs, const std::filesystem::path& path, OpenMode mode,
                 std::uint64_t pos, ByteSpan bytes, const std::filesystem::path& attributesOf = {});

// Makes the file (behind any link) hold exactly `bytes`: written in full beside it and renamed
// over it, so that a failure leaves the old file as it was. A new file keeps the old one's
// permissions. With ReadBack::Yes the file beside it is read back and compared before the
// rename (-EIO when it differs).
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
