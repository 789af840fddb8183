#include "support/fault_injecting_file_system.h"

#include <algorithm>
#include <cerrno>

namespace velmora::store {

namespace {
ByteSpan FirstHalf(ByteSpan bytes) {
    return bytes.first(bytes.size() / 2);
}
}  // namespace

bool FaultInjectingFileSystem::Uncounted(const std::filesystem::path& path) const {
    if (uncounted_.empty()) {
        return false;
    }
    const auto [mark, at] =
        std::mismatch(uncounted_.begin(), uncounted_.end(), path.begin(), path.end());
    return mark == uncounted_.end();
}

int FaultInjectingFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    const int handle = Step(
        Operation::Open, EIO,
        [&] {
            return !refusedPath_.empty() && path == refusedPath_ ? -refusedError_
                                                                 : inner_.Open(path, mode);
        },
        [](int error) { return -error; }, Uncounted(path));
    if (handle >= 0 && Uncounted(path)) {
        uncountedHandles_.insert(handle);
    }
    return handle;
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
        },
        Uncounted(handle));
}

int FaultInjectingFileSystem::Sync(int handle) {
    return Step(
        Operation::Sync, EIO, [&] { return inner_.Sync(handle); }, [](int error) { return -error; },
        Uncounted(handle));
}

int FaultInjectingFileSystem::Close(int handle) {
    const bool uncounted = Uncounted(handle);
    uncountedHandles_.erase(handle);
    return Step(
        Operation::Close, EIO, [&] { return inner_.Close(handle); },
        [&](int error) {
            inner_.Close(handle);
            return -error;
        },
        uncounted);
}

int FaultInjectingFileSystem::CopyAttributes(int handle, const std::filesystem::path& model) {
    return Step(
        Operation::CopyAttributes, EIO, [&] { return inner_.CopyAttributes(handle, model); },
        [](int error) { return -error; }, Uncounted(handle));
}

int FaultInjectingFileSystem::Rename(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    return Step(
        Operation::Rename, EIO, [&] { return inner_.Rename(from, to); },
        [](int error) { return -error; }, Uncounted(to));
}

int FaultInjectingFileSystem::Remove(const std::filesystem::path& path) {
    return Step(
        Operation::Remove, EIO, [&] { return inner_.Remove(path); },
        [](int error) { return -error; }, Uncounted(path));
}

int FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::SyncFolder, EIO, [&] { return inner_.SyncFolder(folder); },
        [](int error) { return -error; }, Uncounted(folder));
}

int FaultInjectingFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    return Step(
        Operation::CheckFolderWritable, EACCES, [&] { return inner_.CheckFolderWritable(folder); },
        [](int error) { return -error; }, Uncounted(folder));
}

std::optional<Bytes> FaultInjectingFileSystem::ReadFile(const std::filesystem::path& path) {
    return Step(
        Operation::ReadFile, EIO, [&] { return inner_.ReadFile(path); },
        [](int) { return std::optional<Bytes>(); }, Uncounted(path));
}

std::optional<Bytes> FaultInjectingFileSystem::ReadAt(const std::filesystem::path& path,
                                                      std::uint64_t pos, std::size_t count) {
    return Step(
        Operation::ReadAt, EIO, [&] { return inner_.ReadAt(path, pos, count); },
        [](int) { return std::optional<Bytes>(); }, Uncounted(path));
}

bool FaultInjectingFileSystem::Exists(const std::filesystem::path& path) {
    return Step(
        Operation::Exists, EIO, [&] { return inner_.Exists(path); }, [](int) { return true; },
        Uncounted(path));
}

int FaultInjectingFileSystem::MakeFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::MakeFolder, EIO, [&] { return inner_.MakeFolder(folder); },
        [](int error) { return -error; }, Uncounted(folder));
}

int FaultInjectingFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::RemoveFolder, EIO, [&] { return inner_.RemoveFolder(folder); },
        [](int error) { return -error; }, Uncounted(folder));
}

int FaultInjectingFileSystem::Link(const std::filesystem::path& existing,
                                   const std::filesystem::path& link) {
    return Step(
        Operation::Link, EIO, [&] { return inner_.Link(existing, link); },
        [](int error) { return -error; }, Uncounted(link));
}

int FaultInjectingFileSystem::TryLock(const std::filesystem::path& lockFile) {
    return Step(
        Operation::TryLock, EIO, [&] { return inner_.TryLock(lockFile); },
        [](int error) { return -error; }, Uncounted(lockFile));
}

}  // namespace velmora::store
