// The real file system on Windows: the same operations as the POSIX port, with the Win32
// calls. Handles are C runtime descriptors over Win32 handles (_open_osfhandle), so they
// stay small non-negative ints as the interface promises, and failures are reported as errno
// values, so that the callers' checks (ENOENT, EINTR) and the causes shown to the user (a full
// disk, a quota, a refused permission) are the same on both systems.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <accctrl.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "core/store/file_system.h"

namespace velmora::store {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED of the Windows SDK; MinGW's headers lack it.
constexpr DWORD kDiskQuotaExceeded = 1295;

// The causes the editor tells apart, in the errno terms of the interface.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case kDiskQuotaExceeded:
            return kQuotaExceeded;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;  // another program holds the file
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_OPERATION_ABORTED:
            return EINTR;
        default:
            return EIO;
    }
}

Unexpected<SystemError> LastError() {
    return SystemFailure(ErrnoOf(::GetLastError()));
}

SystemResult<> Done(BOOL succeeded) {
    if (!succeeded) {
        return LastError();
    }
    return {};
}

HANDLE HandleOf(int handle) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
}

// Others may read, write, rename and delete the file while it is open, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes a new file takes over from the one it replaces (the read-only attribute
// stands for the missing owner's write permission).
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// WriteFile takes at most a DWORD of bytes; WriteAll loops over the rest.
constexpr std::size_t kLargestWrite = 1u << 30;

SystemResult<> CopyAccess(HANDLE handle, const std::filesystem::path& model) {
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = ::GetNamedSecurityInfoW(
        model.c_str(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
        &group, &access, nullptr, &descriptor);
    if (read != ERROR_SUCCESS) {
        return SystemFailure(ErrnoOf(read));
    }
    // Only an administrator may hand a file to someone else; a refusal leaves the file to the
    // user who writes it, as on POSIX.
    (void)::SetSecurityInfo(handle, SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, owner, group,
                            nullptr, nullptr);
    const DWORD written = ::SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, access, nullptr);
    ::LocalFree(descriptor);
    if (written != ERROR_SUCCESS) {
        return SystemFailure(ErrnoOf(written));
    }
    return {};
}

}  // namespace

SystemResult<int> RealFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    DWORD disposition = OPEN_EXISTING;
    DWORD access = GENERIC_WRITE;
    switch (mode) {
        case OpenMode::CreateTruncate:
            disposition = CREATE_ALWAYS;
            break;
        case OpenMode::CreateFresh:
            // CREATE_NEW also refuses a symbolic link in the way, dangling or not. The new
            // file may take over the access rights of the one it replaces (CopyAttributes).
            disposition = CREATE_NEW;
            access |= READ_CONTROL | WRITE_DAC;
            break;
        case OpenMode::WriteExisting:
            break;
    }
    // No FILE_FLAG_WRITE_THROUGH: every write the editor makes is followed by Sync
    // (FlushFileBuffers), which is the moment the protocol needs the bytes on the disk.
    const HANDLE file = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const int handle = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY);
    if (handle < 0) {
        ::CloseHandle(file);
        return SystemFailure(EMFILE);
    }
    return handle;
}

SystemResult<std::size_t> RealFileSystem::Write(int handle, ByteSpan bytes, std::uint64_t pos) {
    const HANDLE file = HandleOf(handle);
    if (file == INVALID_HANDLE_VALUE) {
        return SystemFailure(EBADF);
    }
    // On a handle opened without FILE_FLAG_OVERLAPPED the offset in OVERLAPPED makes this a
    // positioned write (pwrite); the call returns when it is done.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(pos & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(pos >> 32);
    const auto count = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), count, &written, &at)) {
        return LastError();
    }
    return static_cast<std::size_t>(written);
}

SystemResult<> RealFileSystem::Sync(int handle) {
    return Done(::FlushFileBuffers(HandleOf(handle)));
}

SystemResult<> RealFileSystem::Close(int handle) {
    if (::_close(handle) != 0) {  // closes the Win32 handle too
        return SystemFailure(errno);
    }
    return {};
}

SystemResult<> RealFileSystem::CopyAttributes(int handle, const std::filesystem::path& model) {
    const DWORD attributes = ::GetFileAttributesW(model.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastError();
    }
    const HANDLE file = HandleOf(handle);
    if (const SystemResult<> copied = CopyAccess(file, model); !copied) {
        return copied;
    }
    // Zero times leave them as they are; the attributes take effect on the next open, so the
    // bytes still go through this handle.
    FILE_BASIC_INFO info{};
    info.FileAttributes = (attributes & kCopiedAttributes) != 0 ? attributes & kCopiedAttributes
                                                                : FILE_ATTRIBUTE_NORMAL;
    return Done(::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info));
}

SystemResult<> RealFileSystem::Rename(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    // Replaces `to` in one step; WRITE_THROUGH returns only once the rename is on the disk,
    // which is what flushing the folder does on POSIX.
    return Done(::MoveFileExW(from.c_str(), to.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

SystemResult<> RealFileSystem::Remove(const std::filesystem::path& path) {
    if (::DeleteFileW(path.c_str())) {
        return {};
    }
    const Unexpected<SystemError> failed = LastError();
    // POSIX removes a read-only file when its folder may be written; Windows first wants the
    // attribute cleared.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (failed.error().code != EACCES || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        !::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        return failed;
    }
    return Done(::DeleteFileW(path.c_str()));
}

SystemResult<> RealFileSystem::SyncFolder(const std::filesystem::path& folder) {
    // Windows has no flush of a folder for ordinary users; the renames that need one are
    // written through (Rename), and NTFS journals the folder's entries.
    (void)folder;
    return {};
}

SystemResult<> RealFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastError();
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return SystemFailure(ENOTDIR);
    }
    // Opening the folder for the right to add a file asks what access(W_OK | X_OK) asks on
    // POSIX, without making anything in it.
    const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_ADD_FILE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    ::CloseHandle(handle);
    return {};
}

// ---- folders and links, for the change history

SystemResult<> RealFileSystem::MakeFolder(const std::filesystem::path& folder) {
    return Done(::CreateDirectoryW(folder.c_str(), nullptr));
}

SystemResult<> RealFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    return Done(::RemoveDirectoryW(folder.c_str()));
}

SystemResult<> RealFileSystem::Link(const std::filesystem::path& existing,
                                    const std::filesystem::path& link) {
    if (::CreateHardLinkW(link.c_str(), existing.c_str(), nullptr)) {
        return {};
    }
    // FAT and network shares without links: the caller copies instead.
    const DWORD error = ::GetLastError();
    return SystemFailure(
        error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ? ENOTSUP : ErrnoOf(error));
}

// ---- the writers' lock

SystemResult<int> RealFileSystem::TryLock(const std::filesystem::path& lockFile) {
    const HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    // The first byte, exclusively; the lock belongs to this handle and goes with it, also
    // when the process ends without closing it.
    OVERLAPPED at{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        return SystemFailure(
            error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : ErrnoOf(error));
    }
    const int handle = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_RDWR);
    if (handle < 0) {
        ::CloseHandle(file);
        return SystemFailure(EMFILE);
    }
    return handle;
}

void RealFileSystem::Unlock(int handle) {
    ::_close(handle);  // closes the Win32 handle, which releases its lock
}

}  // namespace velmora::store

#endif  // _WIN32
