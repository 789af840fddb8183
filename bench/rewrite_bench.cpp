// The core's rewrites on files as large as the format allows, at 999 messages a block (the
// most a block may hold) and at 500 longer ones, each beside the least work it could be:
// a committed length-changing apply and a committed batch of 5,000 changed messages against
// the bare crash-safe protocol and against one apply, the apply with its step recorded
// against the same apply without, and a rewrite of a file whose headers hold 2,000 falling
// entries against the same rewrite of a clean file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/edit/commit.h"
#include "core/edit/rewrite.h"
#include "core/history/history.h"
#include "core/history/recorded_write.h"
#include "core/store/file_system.h"
#include "core/store/layout.h"
#include "support/fixtures.h"

namespace velmora::bench {
namespace {

constexpr int kEditedBlock = 6;
constexpr int kEditedMessage = 250;
constexpr int kBatchSize = 5000;
constexpr int kFallsPerBlock = 200;  // in blocks 2 to 11: 2,000 in all
constexpr std::size_t kJournalBytes = 256;

// Every block full to just under 64 KB: 999 messages of 62 bytes, or 500 of 128.
std::size_t MessageLength(int messagesPerBlock) {
    return messagesPerBlock > 500 ? 62 : 128;
}

// A pair of game files of twelve full blocks, written into a folder of its own.
struct Scene {
    testing::TempDir folder;
    store::GamePaths target;
    store::Bytes image;
    store::BlockTable table{};

    Scene(int messagesPerBlock, bool withFalls) {
        std::vector<testing::BlockMessages> blocks(store::kBlockCount);
        for (int k = 1; k <= store::kBlockCount; ++k) {
            for (int i = 1; i <= messagesPerBlock; ++i) {
                blocks[static_cast<std::size_t>(k - 1)].push_back(
                    testing::SampleMessageOfLength(k, i, MessageLength(messagesPerBlock)));
            }
        }
        const testing::MessageFileImage laid = testing::BuildMessageFile(blocks, true);
        image = laid.bytes;
        std::copy(laid.blockStarts.begin(), laid.blockStarts.end(), table.begin());
        if (withFalls) {
            AddFalls();
        }
        target = {folder.path() / testing::kDefaultExeName,
                  folder.path() / testing::kMessageFileName, testing::kPkStartOffsetA};
        testing::WriteFile(target.exe, testing::BuildExecutable(target.startOffset, table,
                                                                testing::kPkExecutableSize));
        testing::WriteFile(target.msg, image);
    }

    // Entries 2, 4, ... 400 of blocks 2 to 11 one byte into the message after them.
    void AddFalls() {
        for (std::size_t k = 1; k < 11; ++k) {
            const std::int64_t start = table[k];
            for (int i = 2; i <= 2 * kFallsPerBlock; i += 2) {
                const auto next = store::WordAt(image, start + 2 * i + 2);
                store::PutWord(image, static_cast<std::size_t>(start + 2 * i),
                               static_cast<std::uint16_t>(next + 1));
            }
        }
    }

    // Takes a rewrite as the files' new state, committed the crash-safe way.
    bool Commit(edit::RewriteResult& rewrite, store::FileSystem& fs) {
        if (!rewrite.ok() ||
            !edit::CommitRewrite(target, table, rewrite->table, image, rewrite->image, fs).ok()) {
            return false;
        }
        image = std::move(rewrite->image);
        table = rewrite->table;
        return true;
    }
};

// The rewrite committed through the writers' one path: under the lock, the files checked
// against what the rewrite was made from, its step recorded, the commit, the oldest steps
// pruned.
bool CommitRecorded(Scene& scene, edit::RewriteResult& rewrite, store::FileSystem& fs) {
    if (!rewrite.ok()) {
        return false;
    }
    const history::RecordedWrite written = history::WriteWithStep(
        {scene.target.exe, scene.target.msg, scene.target.startOffset},
        history::RewriteChange(u"BLOCK06/MSG250 편집", scene.table, scene.image,
                               scene.target.startOffset, rewrite->table, rewrite->image),
        history::kDefaultKeptSteps, fs, [&] {
            const edit::CommitResult commit = edit::CommitRewrite(
                scene.target, scene.table, rewrite->table, scene.image, rewrite->image, fs);
            return history::WriteOutcome{commit.ok(), {commit.file, commit.error}};
        });
    if (!written.ok()) {
        return false;
    }
    scene.image = std::move(rewrite->image);
    scene.table = rewrite->table;
    return true;
}

store::Bytes EditedMessage(int messagesPerBlock, int block, int message, bool longer) {
    return testing::SampleMessageOfLength(block, message,
                                          MessageLength(messagesPerBlock) + (longer ? 1 : 0));
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(fd);
    ::close(fd);
}

void WriteAndSync(const std::filesystem::path& path, store::ByteSpan bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
}

// The system calls a commit cannot do without, and nothing else: the new message file
// written and flushed, the journal written and flushed with its folder, the table written
// into the executable and flushed, the rename, the folder flushed.
void BM_CrashSafeProtocol(benchmark::State& state, int messagesPerBlock) {
    Scene scene(messagesPerBlock, false);
    const auto folder = scene.folder.path();
    const auto temporary = folder / "protocol.tmp";
    const auto journal = folder / "protocol.journal";
    const auto msg = folder / "protocol.msg";
    const store::Bytes journalBytes(kJournalBytes, 0x4A);
    std::array<std::uint8_t, store::kTableBytes> table{};
    for (auto _ : state) {
        WriteAndSync(temporary, scene.image);
        WriteAndSync(journal, journalBytes);
        SyncFolder(folder);
        const int exe = ::open(scene.target.exe.c_str(), O_WRONLY);
        benchmark::DoNotOptimize(
            ::pwrite(exe, table.data(), table.size(), scene.target.startOffset));
        ::fsync(exe);
        ::close(exe);
        std::rename(temporary.c_str(), msg.c_str());
        SyncFolder(folder);
    }
}
BENCHMARK_CAPTURE(BM_CrashSafeProtocol, 999, 999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CrashSafeProtocol, 500, 500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One message one byte longer, then back: rebuilt, read back and committed; `recorded`, through
// the path every writer takes (the lock, the files checked, the step written with the old
// message file kept as a hard link, the newest 50 steps kept).
void ApplyLengthChange(benchmark::State& state, int messagesPerBlock, bool recorded) {
    Scene scene(messagesPerBlock, false);
    store::RealFileSystem fs;
    bool longer = true;
    for (auto _ : state) {
        const store::Bytes edited =
            EditedMessage(messagesPerBlock, kEditedBlock, kEditedMessage, longer);
        edit::RewriteResult rewrite = edit::RewriteBlock(scene.image, scene.table, false,
                                                         kEditedBlock, kEditedMessage, edited);
        if (!(recorded ? CommitRecorded(scene, rewrite, fs) : scene.Commit(rewrite, fs))) {
            state.SkipWithError("the apply did not succeed");
            break;
        }
        longer = !longer;
    }
}

void BM_ApplyLengthChange(benchmark::State& state, int messagesPerBlock) {
    ApplyLengthChange(state, messagesPerBlock, false);
}
void BM_ApplyLengthChangeRecorded(benchmark::State& state, int messagesPerBlock) {
    ApplyLengthChange(state, messagesPerBlock, true);
}
BENCHMARK_CAPTURE(BM_ApplyLengthChange, 999, 999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyLengthChange, 500, 500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyLengthChangeRecorded, 999, 999)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyLengthChangeRecorded, 500, 500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 5,000 messages spread over all twelve blocks, each one byte longer, then back.
std::vector<edit::MessageChange> Batch(int messagesPerBlock, bool longer) {
    std::vector<edit::MessageChange> batch;
    for (int c = 0; c < kBatchSize; ++c) {
        const int block = 1 + c % store::kBlockCount;
        const int message = 1 + c / store::kBlockCount;
        batch.push_back({block, message, EditedMessage(messagesPerBlock, block, message, longer)});
    }
    return batch;
}

void BM_BatchRewrite5000(benchmark::State& state, int messagesPerBlock) {
    Scene scene(messagesPerBlock, false);
    store::RealFileSystem fs;
    const std::vector<edit::MessageChange> batches[] = {Batch(messagesPerBlock, true),
                                                        Batch(messagesPerBlock, false)};
    std::size_t next = 0;
    for (auto _ : state) {
        edit::RewriteResult rewrite =
            edit::RewriteMessages(scene.image, scene.table, false, batches[next]);
        if (!scene.Commit(rewrite, fs)) {
            state.SkipWithError("the batch did not succeed");
            break;
        }
        next = 1 - next;
    }
}
BENCHMARK_CAPTURE(BM_BatchRewrite5000, 999, 999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BatchRewrite5000, 500, 500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A message of block 1 one byte longer, so that every later block moves and every message
// is read back; in memory, since the commit does not depend on the falls.
void Rewrite(benchmark::State& state, int messagesPerBlock, bool withFalls) {
    const Scene scene(messagesPerBlock, withFalls);
    const store::Bytes edited = EditedMessage(messagesPerBlock, 1, kEditedMessage, true);
    if (withFalls && store::IndexMessageFile(scene.image, scene.table, false).anomalies.size() !=
                         10 * kFallsPerBlock) {
        state.SkipWithError("the headers do not hold 2,000 falls");
        return;
    }
    for (auto _ : state) {
        const edit::RewriteResult rewrite =
            edit::RewriteBlock(scene.image, scene.table, false, 1, kEditedMessage, edited);
        if (!rewrite.ok()) {
            state.SkipWithError("the rewrite did not succeed");
            break;
        }
        benchmark::DoNotOptimize(rewrite->image.data());
    }
}

void BM_RewriteClean(benchmark::State& state, int messagesPerBlock) {
    Rewrite(state, messagesPerBlock, false);
}
void BM_RewriteWithFalls(benchmark::State& state, int messagesPerBlock) {
    Rewrite(state, messagesPerBlock, true);
}
BENCHMARK_CAPTURE(BM_RewriteClean, 999, 999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RewriteWithFalls, 999, 999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RewriteClean, 500, 500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RewriteWithFalls, 500, 500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench
