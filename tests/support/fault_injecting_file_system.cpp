/*
 * Forwards every file operation to the inner file system through Step, which numbers the call,
 * decides whether it is the one to fail, and runs either the real work or a per-operation fault.
 * Faults mostly report an error without touching the disk; Write still stores half its bytes,
 * Close still closes, Exists answers true and the reads answer nothing. Paths under the
 * CountNothingUnder folder, and handles Open returns for them, are left out of the per-kind count,
 * so Open must register a handle before Write, Sync or Close can see it as uncounted.
 */
#include "support/fault_injecting_file_system.h"

#include <algorithm>
#include <cerrno>

namespace velmora::store {

namespace {
// Integer halving: a one-byte span gives an empty first half, so a failing one-byte write stores
// nothing.
ByteSpan FirstHalf(ByteSpan bytes) {
    return bytes.first(bytes.size() / 2);
}

// The failure of an operation that fails without doing anything.
constexpr auto Failure = [](int error) { return SystemFailure(error); };
}  // namespace

// Being uncounted only keeps an operation out of the per-kind count; Step still numbers it, so
// failAt and the after-operation hook still see it.
bool FaultInjectingFileSystem::Uncounted(const std::filesystem::path& path) const {
    if (uncounted_.empty()) {
        return false;
    }
    // Compares path components, not characters: with the folder /a/b, both /a/b and /a/b/c match
    // but /a/bc does not; a path shorter than the folder never matches.
    const auto [mark, at] =
        std::mismatch(uncounted_.begin(), uncounted_.end(), path.begin(), path.end());
    return mark == uncounted_.end();
}

SystemResult<int> FaultInjectingFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    const SystemResult<int> handle = Step(
        Operation::Open, EIO,
        [&]() -> SystemResult<int> {
            // The refusal happens inside the work, so a refused Open is still counted and can
            // still be picked as the failing operation.
            if (!refusedPath_.empty() && path == refusedPath_) {
                return SystemFailure(refusedError_);
            }
            return inner_.Open(path, mode);
        },
        [](int error) -> SystemResult<int> { return SystemFailure(error); }, Uncounted(path));
    // Only a successful open in the uncounted folder registers its handle; later handle operations
    // look it up in that set.
    if (handle && Uncounted(path)) {
        uncountedHandles_.insert(*handle);
    }
    return handle;
}

SystemResult<std::size_t> FaultInjectingFileSystem::ChoppyWrite(int handle, ByteSpan bytes,
                                                                std::uint64_t pos) {
    // The flag starts true, so the first choppy write is interrupted and the next one stores part
    // of its bytes, alternating from then on.
    interruptNext_ = !interruptNext_;
    if (!interruptNext_) {
        return SystemFailure(EINTR);
    }
    // A write of 10 bytes stores 5; a one-byte write stores its byte, so progress never stalls at
    // a single byte.
    const std::size_t part = bytes.size() > 1 ? bytes.size() / 2 : bytes.size();
    return inner_.Write(handle, bytes.first(part), pos);
}

SystemResult<std::size_t> FaultInjectingFileSystem::Write(int handle, ByteSpan bytes,
                                                          std::uint64_t pos) {
    return Step(
        Operation::Write, ENOSPC,
        [&] {
            return choppy_ ? ChoppyWrite(handle, bytes, pos) : inner_.Write(handle, bytes, pos);
        },
        [&](int error) -> SystemResult<std::size_t> {
            inner_.Write(handle, FirstHalf(bytes), pos);
            return SystemFailure(error);
        },
        Uncounted(handle));
}

SystemResult<> FaultInjectingFileSystem::Sync(int handle) {
    return Step(
        Operation::Sync, EIO, [&] { return inner_.Sync(handle); }, Failure, Uncounted(handle));
}

SystemResult<> FaultInjectingFileSystem::Close(int handle) {
    // The uncounted flag is read before the handle leaves the set, and the handle must leave it
    // even when Close is made to fail, since the fault still closes it.
    const bool uncounted = Uncounted(handle);
    uncountedHandles_.erase(handle);
    return Step(
        Operation::Close, EIO, [&] { return inner_.Close(handle); },
        [&](int error) -> SystemResult<> {
            inner_.Close(handle);
            return SystemFailure(error);
        },
        uncounted);
}

SystemResult<> FaultInjectingFileSystem::CopyAttributes(int handle,
                                                        const std::filesystem::path& model) {
    return Step(
        Operation::CopyAttributes, EIO, [&] { return inner_.CopyAttributes(handle, model); },
        Failure, Uncounted(handle));
}

SystemResult<> FaultInjectingFileSystem::Rename(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
    return Step(
        Operation::Rename, EIO, [&] { return inner_.Rename(from, to); }, Failure, Uncounted(to));
}

SystemResult<> FaultInjectingFileSystem::Remove(const std::filesystem::path& path) {
    return Step(
        Operation::Remove, EIO, [&] { return inner_.Remove(path); }, Failure, Uncounted(path));
}

SystemResult<> FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::SyncFolder, EIO, [&] { return inner_.SyncFolder(folder); }, Failure,
        Uncounted(folder));
}

SystemResult<> FaultInjectingFileSystem::CheckFolderWritable(const std::filesystem::path& folder) {
    return Step(
        Operation::CheckFolderWritable, EACCES, [&] { return inner_.CheckFolderWritable(folder); },
        Failure, Uncounted(folder));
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

SystemResult<> FaultInjectingFileSystem::MakeFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::MakeFolder, EIO, [&] { return inner_.MakeFolder(folder); }, Failure,
        Uncounted(folder));
}

SystemResult<> FaultInjectingFileSystem::RemoveFolder(const std::filesystem::path& folder) {
    return Step(
        Operation::RemoveFolder, EIO, [&] { return inner_.RemoveFolder(folder); }, Failure,
        Uncounted(folder));
}

SystemResult<> FaultInjectingFileSystem::Link(const std::filesystem::path& existing,
                                              const std::filesystem::path& link) {
    return Step(
        Operation::Link, EIO, [&] { return inner_.Link(existing, link); }, Failure,
        Uncounted(link));
}

SystemResult<int> FaultInjectingFileSystem::TryLock(const std::filesystem::path& lockFile) {
    return Step(
        Operation::TryLock, EIO, [&] { return inner_.TryLock(lockFile); }, Failure,
        Uncounted(lockFile));
}

}  // namespace velmora::store
