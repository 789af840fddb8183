// Wraps the real file system for tests of the writers: counts every operation, makes the n-th
// one (or the first of a kind) fail, can make writes short and interrupted, and lets a test
// look at the files after each operation.
#pragma once

#include <functional>
#include <optional>
#include <set>

#include "core/store/file_system.h"

namespace velmora::store {

class FaultInjectingFileSystem final : public FileSystem {
  public:
    enum class Operation {
        Open,
        Write,
        Sync,
        Close,
        CopyAttributes,
        Rename,
        Remove,
        SyncFolder,
        CheckFolderWritable,
        ReadFile,
        ReadAt,
        Exists,
        MakeFolder,
        RemoveFolder,
        Link,
        TryLock,
    };

    // failAt: the 1-based number of the operation that fails; 0 fails none. A failing write
    // stores half of its bytes and then reports a full disk; other operations report an I/O
    // error without doing anything, except Close, which still releases the handle.
    explicit FaultInjectingFileSystem(FileSystem& inner, int failAt = 0)
        : inner_(inner), failAt_(failAt) {}

    // Also fails the nth operation of this kind, with `error` (a write still stores half of
    // its bytes first).
    void FailNth(Operation kind, int nth, int error) {
        failKind_ = kind;
        failKindAt_ = nth;
        failError_ = error;
    }
    void FailFirst(Operation kind, int error) { FailNth(kind, 1, error); }
    // FailNth counts no operation on a path under this folder, nor on a handle opened there,
    // so that a test can aim at the writes that follow another writer's (a history step's).
    void CountNothingUnder(const std::filesystem::path& folder) { uncounted_ = folder; }
    // Every opening of this file fails with `error`, as for a file the user may not write.
    void RefuseOpening(const std::filesystem::path& path, int error) {
        refusedPath_ = path;
        refusedError_ = error;
    }
    // Trouble a writer must ride out: every write stores at most half of what it is given
    // and every other write is interrupted before it stores anything.
    void SetChoppyWrites(bool choppy) { choppy_ = choppy; }
    // Called after every operation with its 1-based number.
    void SetAfterOperation(std::function<void(int)> hook) { after_ = std::move(hook); }
    int operations() const { return count_; }
    // Whether an operation was made to fail.
    bool failed() const { return failed_; }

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
    // A failing check answers "exists", the answer that makes a careful caller stop.
    bool Exists(const std::filesystem::path& path) override;
    SystemResult<> MakeFolder(const std::filesystem::path& folder) override;
    SystemResult<> RemoveFolder(const std::filesystem::path& folder) override;
    SystemResult<> Link(const std::filesystem::path& existing,
                        const std::filesystem::path& link) override;
    // A failing lock reports an I/O error (FailNth can make it EAGAIN, a lock held by
    // another writer). Unlock is not counted: it cannot fail.
    SystemResult<int> TryLock(const std::filesystem::path& lockFile) override;
    void Unlock(int handle) override { inner_.Unlock(handle); }

  private:
    // Runs one counted operation: `work` normally, `fault` (given the error to report) when
    // it is the one to fail; both give the operation's own result type.
    template <typename Work, typename Fault>
    auto Step(Operation kind, int defaultError, Work work, Fault fault, bool uncounted = false) {
        ++count_;
        const bool byKind = !uncounted && failKind_ == kind && ++kindCount_ == failKindAt_;
        const bool failing = count_ == failAt_ || byKind;
        failed_ = failed_ || failing;
        decltype(work()) result = failing ? fault(byKind ? failError_ : defaultError) : work();
        if (after_) {
            after_(count_);
        }
        return result;
    }
    SystemResult<std::size_t> ChoppyWrite(int handle, ByteSpan bytes, std::uint64_t pos);
    bool Uncounted(const std::filesystem::path& path) const;
    bool Uncounted(int handle) const { return uncountedHandles_.contains(handle); }

    FileSystem& inner_;
    int failAt_;
    std::filesystem::path refusedPath_;
    int refusedError_ = 0;
    std::optional<Operation> failKind_;
    int failKindAt_ = 0;
    int kindCount_ = 0;
    int failError_ = 0;
    bool failed_ = false;
    int count_ = 0;
    bool choppy_ = false;
    bool interruptNext_ = true;
    std::function<void(int)> after_;
    std::filesystem::path uncounted_;
    std::set<int> uncountedHandles_;
};

}  // namespace velmora::store
