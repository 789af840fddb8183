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

// A call that returns 0 or -1 with errno.
SystemResult<> Done(int returned) {
    if (returned < 0) {
        return SystemFailure(errno);
    }
    return {};
}

SystemResult<int> OpenRetrying(const char* path, int flags, mode_t permissions = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, permissions);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return SystemFailure(errno);
    }
    return fd;
}

// A fresh file is private until CopyAttributes gives it the mode of the file it replaces.
constexpr mode_t kFreshFileMode = 0600;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

}  // namespace

SystemResult<int> RealFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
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

SystemResult<std::size_t> RealFileSystem::Write(int handle, ByteSpan bytes, std::uint64_t pos) {
    const ssize_t n = ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(pos));
    if (n < 0) {
        return SystemFailure(errno);
    }
    return static_cast<std::size_t>(n);
}

SystemResult<> RealFileSystem::Sync(int handle) {
    return Done(::fsync(handle));
}

SystemResult<> RealFileSystem::Close(int handle) {
    return Done(::close(handle));
}

SystemResult<> RealFileSystem::CopyAttributes(int handle, const std::filesystem::path& model) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0) {
        return SystemFailure(errno);
    }
    // Only the owner or root may hand a file to someone else; the owner may still be allowed
    // to set the group. Either refusal leaves the file to the user who writes it.
    if (::fchown(handle, info.st_uid, info.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly =
            ::fchown(handle, static_cast<uid_t>(-1), info.st_gid);
    }
    // After the owner, since changing the owner may clear the set-id bits.
    return Done(::fchmod(handle, info.st_mode & 07777));
}

SystemResult<> RealFileSystem::Rename(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    return Done(std::rename(from.c_str(), to.c_str()));
}

SystemResult<> RealFileSystem::Remove(const std::filesystem::path& path) {
    return Done(::unlink(path.c_str()));
}

SystemResult<> RealFileSystem::SyncFolder(const std::filesystem::path& folder) {
    const SystemResult<int> fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (!fd) {
        return Unexpected(fd.error());
    }
    const SystemResult<> synced = Done(::fsync(*fd));
    ::close(*fd);
    return synced;
}

SystemResult<> RealFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    return Done(::access(folder.c_str(), W_OK | X_OK));
}

SystemResult<> RealFileSystem::MakeFolder(const std::filesystem::path& folder) {
    return Done(::mkdir(folder.c_str(), 0777));  // narrowed by the umask
}

SystemResult<> RealFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    return Done(::rmdir(folder.c_str()));
}

SystemResult<> RealFileSystem::Link(const std::filesystem::path& existing,
                                    const std::filesystem::path& link) {
    return Done(::link(existing.c_str(), link.c_str()));
}

// ---- the writers' lock

namespace {

// An open-file-description lock where the system has it: like flock it belongs to the open
// file, not to the process, so two handles of one process exclude each other, and it dies
// with the handle; unlike flock it also works on network file systems that lock at all.
SystemResult<> LockExclusively(int fd) {
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        return {};
    }
    if (errno != EINVAL) {
        return SystemFailure(errno == EACCES ? EAGAIN : errno);
    }
    // EINVAL: a kernel without OFD locks; flock has the same meaning.
#endif
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return {};
    }
    return SystemFailure(errno == EWOULDBLOCK ? EAGAIN : errno);
}

}  // namespace

SystemResult<int> RealFileSystem::TryLock(const std::filesystem::path& lockFile) {
    // Never through a link: the lock file is the editor's own, beside the real message file.
    const SystemResult<int> fd =
        OpenRetrying(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, kNewFileMode);
    if (!fd) {
        return fd;
    }
    if (const SystemResult<> locked = LockExclusively(*fd); !locked) {
        ::close(*fd);
        return Unexpected(locked.error());
    }
    return fd;
}

void RealFileSystem::Unlock(int handle) {
    ::close(handle);  // the lock goes with the open file
}

}  // namespace velmora::store
