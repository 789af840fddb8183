#include "support/fault_injecting_file_system.h"

#include <cerrno>

namespace velmora::edit {

namespace {
store::ByteSpan FirstHalf(store::ByteSpan bytes) {
    return bytes.first(bytes.size() / 2);
}
}  // namespace

int FaultInjectingFileSystem::Open(const std::filesystem::path& path, OpenMode mode) {
    return Step([&] { return inner_.Open(path, mode); }, [] { return -EIO; });
}

std::int64_t FaultInjectingFileSystem::ChoppyWrite(int handle, store::ByteSpan bytes,
                                                   std::uint64_t pos) {
    interruptNext_ = !interruptNext_;
    if (!interruptNext_) {
        return -EINTR;
    }
    const std::size_t part = bytes.size() > 1 ? bytes.size() / 2 : bytes.size();
    return inner_.Write(handle, bytes.first(part), pos);
}

std::int64_t FaultInjectingFileSystem::Write(int handle, store::ByteSpan bytes, std::uint64_t pos) {
    return Step(
        [&] {
            return choppy_ ? ChoppyWrite(handle, bytes, pos) : inner_.Write(handle, bytes, pos);
        },
        [&]() -> std::int64_t {
            inner_.Write(handle, FirstHalf(bytes), pos);
            return -ENOSPC;
        });
}

int FaultInjectingFileSystem::Sync(int handle) {
    return Step([&] { return inner_.Sync(handle); }, [] { return -EIO; });
}

int FaultInjectingFileSystem::Close(int handle) {
    return Step([&] { return inner_.Close(handle); },
                [&] {
                    inner_.Close(handle);
                    return -EIO;
                });
}

int FaultInjectingFileSystem::Rename(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    return Step([&] { return inner_.Rename(from, to); }, [] { return -EIO; });
}

int FaultInjectingFileSystem::Remove(const std::filesystem::path& path) {
    return Step([&] { return inner_.Remove(path); }, [] { return -EIO; });
}

int FaultInjectingFileSystem::SyncFolder(const std::filesystem::path& folder) {
    return Step([&] { return inner_.SyncFolder(folder); }, [] { return -EIO; });
}

std::optional<store::Bytes> FaultInjectingFileSystem::ReadFile(const std::filesystem::path& path) {
    return Step([&] { return inner_.ReadFile(path); },
                [] { return std::optional<store::Bytes>(); });
}

std::optional<store::Bytes> FaultInjectingFileSystem::ReadAt(const std::filesystem::path& path,
                                                             std::uint64_t pos, std::size_t count) {
    return Step([&] { return inner_.ReadAt(path, pos, count); },
                [] { return std::optional<store::Bytes>(); });
}

bool FaultInjectingFileSystem::Exists(const std::filesystem::path& path) {
    return Step([&] { return inner_.Exists(path); }, [] { return true; });
}

}  // namespace velmora::edit
