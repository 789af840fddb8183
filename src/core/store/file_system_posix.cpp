// The real file system on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/store/file_system.h"

namespace velmora::store {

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

// A fresh file is private until CopyAttributes gives it the mode of the file it replaces.
constexpr mode_t kFreshFileMode = 0600;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

}  // namespace

int RealFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    switch (mode) {
        case OpenMode::CreateTruncate:
            return OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
        case OpenMode::CreateFresh:
            // O_EXCL also refuses a symbolic link in the way, dangling or not.
            return OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                kFreshFileMode);
        case OpenMode::WriteExisting:
            break;
    }
    return OpenRetrying(path.c_str(), O_WRONLY);
}

std::int64_t RealFileSystem::Write(int handle, ByteSpan bytes, std::uint64_t pos) {
    const ssize_t n = ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(pos));
    return n < 0 ? -errno : n;
}

int RealFileSystem::Sync(int handle) {
    return Result(::fsync(handle));
}

int RealFileSystem::Close(int handle) {
    return Result(::close(handle));
}

int RealFileSystem::CopyAttributes(int handle, const std::filesystem::path& model) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0) {
        return -errno;
    }
    // Only the owner or root may hand a file to someone else; the owner may still be allowed
    // to set the group. Either refusal leaves the file to the user who writes it.
    if (::fchown(handle, info.st_uid, info.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly =
            ::fchown(handle, static_cast<uid_t>(-1), info.st_gid);
    }
    // After the owner, since changing the owner may clear the set-id bits.
    return Result(::fchmod(handle, info.st_mode & 07777));
}

int RealFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return Result(std::rename(from.c_str(), to.c_str()));
}

int RealFileSystem::Remove(const std::filesystem::path& path) {
    return Result(::unlink(path.c_str()));
}

int RealFileSystem::SyncFolder(const std::filesystem::path& folder) {
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return fd;
    }
    const int synced = Result(::fsync(fd));
    ::close(fd);
    return synced;
}

int RealFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    return Result(::access(folder.c_str(), W_OK | X_OK));
}

int RealFileSystem::MakeFolder(const std::filesystem::path& folder) {
    return Result(::mkdir(folder.c_str(), 0777));  // narrowed by the umask
}

int RealFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    return Result(::rmdir(folder.c_str()));
}

int RealFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& link) {
    return Result(::link(existing.c_str(), link.c_str()));
}

// ---- the writers' lock

namespace {

// An open-file-description lock where the system has it: like flock it belongs to the open
// file, not to the process, so two handles of one process exclude each other, and it dies
// with the handle; unlike flock it also works on network file systems that lock at all.
int LockExclusively(int fd) {
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno == EACCES ? -EAGAIN : -errno;
    }
    // EINVAL: a kernel without OFD locks; flock has the same meaning.
#endif
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return 0;
    }
    return errno == EWOULDBLOCK ? -EAGAIN : -errno;
}

}  // namespace

int RealFileSystem::TryLock(const std::filesystem::path& lockFile) {
    // Never through a link: the lock file is the editor's own, beside the real message file.
    const int fd = OpenRetrying(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, kNewFileMode);
    if (fd < 0) {
        return fd;
    }
    const int locked = LockExclusively(fd);
    if (locked != 0) {
        ::close(fd);
        return locked;
    }
    return fd;
}

void RealFileSystem::Unlock(int handle) {
    ::close(handle);  // the lock goes with the open file
}

}  // namespace velmora::store
