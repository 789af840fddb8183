#include "support/fault_injecting_file_system.h"

#include <cerrno>

namespace velmora::store {

namespace {
ByteSpan FirstHalf(ByteSpan bytes) {
    return bytes.first(bytes.size() / 2);
}
}  // namespace

int FaultInjectingFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    return Step(
        Operation::Open, EIO,
        [&] {
            return !refusedPath_.empty() && path == refusedPath_ ? -refusedError_
                                                                 : inner_.Open(path, mode);
        },
        [](int error) { return -error; });
}

std::int64_t FaultInjectingFileSystem::ChoppyWrite(int handle, ByteSpan bytes, std::uint64_t pos) {
    interruptNext_ = !interruptNext_;
    if (!interruptNext_) {
        return -EINTR;
    }
    const std::size_t part = bytes.size() > 1 ? bytes.size() / 2 : bytes.size();
    return inner_.Write(handle, bytes.first(part), pos);
}

std::int64_t FaultInjectingFileSystem::Write(int handle, ByteSpan bytes, std::uint64_t pos) {
    return Step(
        Operation::Write, ENOSPC,
        [&] {
            return choppy_ ? ChoppyWrite(handle, bytes, pos) : inner_.Write(handle, bytes, pos);
        },
        [&](int error) -> std::int64_t {
            inner_.Write(handle, FirstHalf(bytes), pos);
            return -error;
        });
}

int FaultInjectingFileSystem::Sync(int handle) {
    return Step(
        Operation::Sync, EIO, [&] { return inner_.Sync(handle); },
        [](int error) { return -error; });
}

int FaultInjectingFileSystem::Close(int handle) {
    return Step(
        Operation::Close, EIO, [&] { return inner_.Close(handle); },
        [&](int error) {
            inner_.Close(handle);
            return -error;
        });
}

int FaultInjectingFileSystem::CopyAttributes(int handle, const std::filesystem::path& model) {
    return Step(
        Operation::CopyAttributes, EIO, [&] { return inner_.CopyAttributes(handle, model); },
        [](int error) { return -error; });
}

int FaultInjectingFileSystem::Rename(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    return Step(
        Operation::Rename, EIO, [&] { return inner_.Rename(from, to); },
        [](int error) { return -error; });
}

int FaultInjectingFileSystem::Remove(const std::filesystem::path& path) {
    return Step(
        Operation::Remove, EIO, [&] { return inner_.Remove(path); },
        [](int error) { return -error; });
}

int FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::SyncFolder, EIO, [&] { return inner_.SyncFolder(folder); },
        [](int error) { return -error; });
}

int FaultInjectingFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    return Step(
        Operation::CheckFolderWritable, EACCES, [&] { return inner_.CheckFolderWritable(folder); },
        [](int error) { return -error; });
}

std::optional<Bytes> FaultInjectingFileSystem::ReadFile(const std::filesystem::path& path) {
    return Step(
        Operation::ReadFile, EIO, [&] { return inner_.ReadFile(path); },
        [](int) { return std::optional<Bytes>(); });
}

std::optional<Bytes> FaultInjectingFileSystem::ReadAt(const std::filesystem::path& path,
                                                      std::uint64_t pos, std::size_t count) {
    return Step(
        Operation::ReadAt, EIO, [&] { return inner_.ReadAt(path, pos, count); },
        [](int) { return std::optional<Bytes>(); });
}

bool FaultInjectingFileSystem::Exists(const std::filesystem::path& path) {
    return Step(
        Operation::Exists, EIO, [&] { return inner_.Exists(path); }, [](int) { return true; });
}

}  // namespace velmora::store
