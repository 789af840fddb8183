// Wraps the real file system for commit tests: counts every operation, makes the n-th one
// fail, can make writes short and interrupted, and lets a test look at the files after
// each operation.
#pragma once

#include <functional>

#include "core/edit/file_system.h"

namespace velmora::edit {

class FaultInjectingFileSystem final : public FileSystem {
  public:
    // failAt: the 1-based number of the operation that fails; 0 fails none. A failing write
    // stores half of its bytes and then reports a full disk; other operations report an I/O
    // error without doing anything, except Close, which still releases the handle.
    explicit FaultInjectingFileSystem(FileSystem& inner, int failAt = 0)
        : inner_(inner), failAt_(failAt) {}

    // Trouble a commit must ride out: every write stores at most half of what it is given
    // and every other write is interrupted before it stores anything.
    void SetChoppyWrites(bool choppy) { choppy_ = choppy; }
    // Called after every operation with its 1-based number.
    void SetAfterOperation(std::function<void(int)> hook) { after_ = std::move(hook); }
    int operations() const { return count_; }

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
    // A failing check answers "exists", the answer that makes a careful caller stop.
    bool Exists(const std::filesystem::path& path) override;

  private:
    // Runs one counted operation: `work` normally, `fault` when it is the one to fail.
    template <typename Work, typename Fault>
    auto Step(Work work, Fault fault) {
        const bool failing = ++count_ == failAt_;
        auto result = failing ? fault() : work();
        if (after_) {
            after_(count_);
        }
        return result;
    }
    std::int64_t ChoppyWrite(int handle, store::ByteSpan bytes, std::uint64_t pos);

    FileSystem& inner_;
    int failAt_;
    int count_ = 0;
    bool choppy_ = false;
    bool interruptNext_ = true;
    std::function<void(int)> after_;
};

}  // namespace velmora::edit
