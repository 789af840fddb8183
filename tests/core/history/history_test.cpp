// Steps recorded before real writes to real files, and undo back to the bytes before them.
#include "core/history/history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/edit/commit.h"
#include "core/edit/rewrite.h"
#include "core/history/recorded_write.h"
#include "core/history/undo.h"
#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/write_lock.h"
#include "support/fault_injecting_file_system.h"
#include "support/fixtures.h"

namespace velmora::history {
namespace {

using testing::Bytes;
using testing::ReadFile;

class HistoryTest : public ::testing::Test {
  protected:
    HistoryTest() : pair(testing::WritePkPair(dir.path())) {}

    Pair OnDisk() { return {ReadFile(pair.exe), ReadFile(pair.msg)}; }
    GamePaths Paths() { return {pair.exe, pair.msg, pair.startOffset}; }

    // A length change of block 3, message 4, recorded and committed as the window does.
    void LengthChange(const std::u16string& description) {
        const Pair files = OnDisk();
        const store::BlockTable table = *store::ReadBlockTableAt(pair.exe, pair.startOffset);
        const Bytes text = {'n', 'e', 'w', 0x05, 0x05, 0x05};
        const edit::RewriteResult rewrite = edit::RewriteBlock(files.msg, table, false, 3, 4, text);
        ASSERT_TRUE(rewrite.ok());
        const Change change = RewriteChange(description, files.exe, files.msg, pair.startOffset,
                                            rewrite->table, rewrite->image);
        ASSERT_TRUE(Record(pair.msg, change, fs));
        ASSERT_TRUE(edit::CommitRewrite({pair.exe, pair.msg, pair.startOffset}, table,
                                        rewrite->table, files.msg, rewrite->image, fs)
                        .ok());
    }

    // A same-length write of three bytes at `offset` of the message file.
    void InPlaceChange(std::uint64_t offset) {
        ThreeBytesChanged(GameFile::Message, offset, u"제자리", {'x', 'y', 'z'});
    }

    // Three bytes at `offset` of the executable, outside its block table, as an executable
    // list apply writes them.
    void ExecutableChange(std::uint64_t offset) {
        ThreeBytesChanged(GameFile::Executable, offset, u"실행파일", {'e', 'x', 'e'});
    }

    // Records the step, then writes the three bytes in place.
    void ThreeBytesChanged(GameFile which, std::uint64_t offset, const std::u16string& description,
                           const Bytes& now) {
        const Pair files = OnDisk();
        const Bytes& file = which == GameFile::Message ? files.msg : files.exe;
        const Bytes old(file.begin() + static_cast<std::ptrdiff_t>(offset),
                        file.begin() + static_cast<std::ptrdiff_t>(offset) + 3);
        ASSERT_TRUE(Record(
            pair.msg,
            {description, files.exe, files.msg, {{which, offset, old, now}}, std::nullopt}, fs));
        const auto& path = which == GameFile::Message ? pair.msg : pair.exe;
        ASSERT_TRUE(store::WriteBytesAt(fs, path, offset, old, now).ok());
    }

    void Undo(std::size_t count) {
        const Pair files = OnDisk();
        const UndoPlanResult planned = PlanUndo(ListSteps(pair.msg), count, files);
        ASSERT_TRUE(planned.ok());
        EXPECT_FALSE(planned->filesChanged);
        ASSERT_TRUE(ApplyUndo(Paths(), files, *planned, kDefaultKeptSteps, fs).ok());
    }

    testing::TempDir dir;
    testing::GamePair pair;
    store::RealFileSystem fs;
};

TEST_F(HistoryTest, LengthChangeKeepsTheOldFileAsALinkAndUndoesAndRedoesExactly) {
    const Pair before = OnDisk();
    LengthChange(u"BLOCK03/MSG004 편집");
    const Pair after = OnDisk();
    ASSERT_NE(after, before);

    const Listing listing = ListSteps(pair.msg);
    ASSERT_EQ(listing.steps.size(), 1u);
    EXPECT_TRUE(listing.damaged.empty());
    const Step& step = listing.steps[0];
    EXPECT_EQ(step.description, u"BLOCK03/MSG004 편집");
    EXPECT_EQ(step.folder, pair.msg.string() + ".history/000001");
    EXPECT_TRUE(step.replacedMessageFile);
    EXPECT_TRUE(LeftByStep(step, after));
    EXPECT_EQ(ReadFile(step.folder / "message.old"), before.msg);
    EXPECT_EQ(std::filesystem::hard_link_count(step.folder / "message.old"), 1u)
        << "the rename left the kept file its only name";

    Undo(1);
    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(ListSteps(pair.msg).steps[0].description, u"되돌리기: BLOCK03/MSG004 편집");
    Undo(1);  // the undo undone
    EXPECT_EQ(OnDisk(), after);
}

TEST_F(HistoryTest, SeveralStepsOfBothKindsGoBackTogether) {
    const Pair before = OnDisk();
    InPlaceChange(100);
    LengthChange(u"길이");
    InPlaceChange(120);
    ASSERT_EQ(ListSteps(pair.msg).steps.size(), 3u);
    Undo(3);
    EXPECT_EQ(OnDisk(), before);
    EXPECT_FALSE(std::filesystem::exists(pair.msg.string() + ".journal"));
}

// The message file was put back but its journal could not be cleared (the folder's flush
// failed after the rename): the executable's bytes cannot follow behind that journal, and the
// undo says it stopped part way instead of reporting success.
TEST_F(HistoryTest, AnUndoWhoseExecutableBytesCannotFollowSaysItStoppedPartWay) {
    ExecutableChange(100);
    LengthChange(u"길이");
    const Pair files = OnDisk();
    const UndoPlanResult planned = PlanUndo(ListSteps(pair.msg), 2, files);
    ASSERT_TRUE(planned.ok());
    store::FaultInjectingFileSystem faults(fs);
    faults.CountNothingUnder(HistoryFolder(pair.msg));
    // The journal's own flush, then the one after the message file's rename.
    faults.FailNth(store::FaultInjectingFileSystem::Operation::SyncFolder, 2, EIO);
    const UndoResult undone = ApplyUndo(Paths(), files, *planned, kDefaultKeptSteps, faults);
    ASSERT_TRUE(faults.failed());
    EXPECT_FALSE(undone.ok());
    EXPECT_EQ(undone.write.stop, WriteStop::Failed);
    EXPECT_EQ(undone.write.failure.file, edit::JournalPath(store::RealFile(pair.msg)));
    EXPECT_FALSE(undone.write.step.empty()) << "the part written keeps its step";
    EXPECT_EQ(ReadFile(pair.msg), planned->before.msg);
    const Bytes exe = ReadFile(pair.exe);
    EXPECT_EQ(Bytes(exe.begin() + 100, exe.begin() + 103), (Bytes{'e', 'x', 'e'}))
        << "the executable's bytes wait behind the journal";
}

TEST_F(HistoryTest, FilesChangedSinceTheStepAreNoticedBeforeUndo) {
    InPlaceChange(100);
    Bytes msg = ReadFile(pair.msg);
    msg[200] ^= 0xFF;  // another program
    testing::WriteFile(pair.msg, msg);
    const Pair files = OnDisk();
    const UndoPlanResult planned = PlanUndo(ListSteps(pair.msg), 1, files);
    ASSERT_TRUE(planned.ok());
    EXPECT_TRUE(planned->filesChanged);
    EXPECT_EQ(OnDisk(), files) << "planning writes nothing";
}

// A step recorded for a write that never happened (the process was killed before it): its
// undo changes nothing and is not taken for another program's change.
TEST_F(HistoryTest, AStepWhoseWriteNeverHappenedUndoesToTheSameFilesWithoutAWarning) {
    const Pair original = OnDisk();
    LengthChange(u"편집");
    const Pair edited = OnDisk();
    const Bytes text = {'o', 't', 'h', 'e', 'r', 0x05, 0x05, 0x05};
    const store::BlockTable table = *store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const edit::RewriteResult unwritten = edit::RewriteBlock(edited.msg, table, false, 5, 1, text);
    ASSERT_TRUE(unwritten.ok());
    ASSERT_TRUE(Record(pair.msg,
                       RewriteChange(u"쓰이지 않음", edited.exe, edited.msg, pair.startOffset,
                                     unwritten->table, unwritten->image),
                       fs));
    UndoPlanResult planned = PlanUndo(ListSteps(pair.msg), 1, edited);
    ASSERT_TRUE(planned.ok());
    EXPECT_FALSE(planned->filesChanged);
    EXPECT_EQ(planned->before, edited);
    planned = PlanUndo(ListSteps(pair.msg), 2, edited);
    ASSERT_TRUE(planned.ok());
    EXPECT_FALSE(planned->filesChanged);
    EXPECT_EQ(planned->before, original);
}

TEST_F(HistoryTest, OnlyTheNewestStepsAreKept) {
    for (int i = 0; i < 5; ++i) {
        const Pair files = OnDisk();
        ASSERT_TRUE(Record(pair.msg, {u"단계", files.exe, files.msg, {}, std::nullopt}, fs));
        Prune(pair.msg, 3, fs);
    }
    const Listing listing = ListSteps(pair.msg);
    ASSERT_EQ(listing.steps.size(), 3u);
    EXPECT_EQ(listing.steps.front().number, 5u);
    EXPECT_EQ(listing.steps.back().number, 3u);
    EXPECT_TRUE(listing.damaged.empty());
}

TEST_F(HistoryTest, MissingOrDamagedStepFoldersAreListedAndStopAnUndoThroughThem) {
    for (int i = 0; i < 4; ++i) {
        InPlaceChange(100 + 10 * static_cast<std::uint64_t>(i));
    }
    const std::filesystem::path history = pair.msg.string() + ".history";
    std::filesystem::remove_all(history / "000002");
    Bytes manifest = ReadFile(history / "000004" / "step");
    manifest[20] ^= 0x01;
    testing::WriteFile(history / "000004" / "step", manifest);

    const Listing listing = ListSteps(pair.msg);
    ASSERT_EQ(listing.damaged.size(), 2u);
    EXPECT_EQ(listing.damaged[0].number, 4u);
    EXPECT_EQ(listing.damaged[1].number, 2u);
    ASSERT_EQ(listing.steps.size(), 2u);
    EXPECT_EQ(PlanUndo(listing, 1, OnDisk()).error(), UndoRefusal::DamagedStep);
    EXPECT_EQ(PlanUndo(Listing{}, 1, OnDisk()).error(), UndoRefusal::NoSteps);
    // Only damaged steps left: the newest cannot be undone, which is not "nothing to undo".
    EXPECT_EQ(PlanUndo(Listing{{}, listing.damaged}, 1, OnDisk()).error(),
              UndoRefusal::DamagedStep);

    // Listed as one history, newest first, damaged or not.
    std::vector<std::uint64_t> order;
    for (const ListedStep& entry : NewestFirst(listing)) {
        order.push_back(entry.number);
        EXPECT_EQ(entry.damaged != nullptr, entry.number == 4 || entry.number == 2);
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{4, 3, 2, 1}));
}

// The names in the history folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& history) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(history)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A failure at any file operation of recording a step leaves the history as it was: no draft,
// no half-made step, whatever operation failed.
TEST_F(HistoryTest, ARecordingThatFailsAnywhereLeavesNothingHalfMade) {
    LengthChange(u"첫 단계");
    const std::filesystem::path history = HistoryFolder(pair.msg);
    const std::vector<std::string> before = Entries(history);
    const Pair files = OnDisk();
    const store::BlockTable table = *store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const edit::RewriteResult rewrite =
        edit::RewriteBlock(files.msg, table, false, 5, 1, Bytes{'a', 0x05, 0x05, 0x05});
    ASSERT_TRUE(rewrite.ok());
    const Change change = RewriteChange(u"둘째", files.exe, files.msg, pair.startOffset,
                                        rewrite->table, rewrite->image);
    int failures = 0;
    for (int failAt = 1;; ++failAt) {
        ASSERT_LT(failAt, 100);
        SCOPED_TRACE(failAt);
        store::FaultInjectingFileSystem faults(fs, failAt);
        const auto step = Record(pair.msg, change, faults);
        if (!faults.failed()) {
            ASSERT_TRUE(step);
            break;
        }
        if (step) {  // a failure the recording rode out: the step is whole
            EXPECT_TRUE(ListSteps(pair.msg).damaged.empty());
            ASSERT_TRUE(Discard(*step, fs));
        }
        ++failures;
        EXPECT_EQ(Entries(history), before);
    }
    EXPECT_GT(failures, 5);
}

// What is not a step is no step: a stray numbered folder without a manifest, and what an
// interrupted recording or removal left under its own names. They neither show as damaged
// steps nor stop the next step from being recorded after the newest real one.
TEST_F(HistoryTest, StrayFoldersAndLeftoversAreNoStepsAndGoAtTheNextRecording) {
    InPlaceChange(100);
    InPlaceChange(110);
    const std::filesystem::path history = HistoryFolder(pair.msg);
    std::filesystem::create_directory(history / "999999");
    // A removal cut off after its rename, and a recording cut off before its rename.
    std::filesystem::rename(history / "000001", history / ".000001.gone");
    std::filesystem::create_directory(history / ".000003.new");
    testing::WriteFile(history / ".000003.new" / "step", {'x'});

    Listing listing = ListSteps(pair.msg);
    EXPECT_TRUE(listing.damaged.empty());
    ASSERT_EQ(listing.steps.size(), 1u);
    EXPECT_EQ(listing.steps[0].number, 2u);

    InPlaceChange(120);
    listing = ListSteps(pair.msg);
    ASSERT_EQ(listing.steps.size(), 2u);
    EXPECT_EQ(listing.steps[0].number, 3u);
    EXPECT_EQ(Entries(history), (std::vector<std::string>{"000002", "000003", "999999"}));
}

// The history lives beside the real message file, as the journal does: a write through a link
// and a listing through the real path see the same steps.
TEST_F(HistoryTest, TheHistoryIsBesideTheRealMessageFileBehindALink) {
    const std::filesystem::path link = dir.path() / "link" / "MESSAGE.DX";
    std::filesystem::create_directories(link.parent_path());
    if (!testing::MakeSymlink(pair.msg, link)) {
        GTEST_SKIP() << "this system makes no symbolic links for the test";
    }
    const Pair files = OnDisk();
    const Bytes old(files.msg.begin() + 100, files.msg.begin() + 103);
    ASSERT_TRUE(Record(link,
                       {u"링크로",
                        files.exe,
                        files.msg,
                        {{GameFile::Message, 100, old, {'a', 'b', 'c'}}},
                        std::nullopt},
                       fs));
    EXPECT_EQ(HistoryFolder(link), HistoryFolder(pair.msg));
    EXPECT_EQ(ListSteps(pair.msg).steps.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(link.parent_path() / "MESSAGE.DX.history"));
}

// A step recorded for a write that never happened is recognised and dropped; it never takes the
// place of the last real change, and a step whose write happened is kept.
TEST_F(HistoryTest, AStepWhoseWriteNeverHappenedIsDropped) {
    const Pair original = OnDisk();
    LengthChange(u"진짜");
    const Pair edited = OnDisk();
    EXPECT_FALSE(DropUnwrittenStep(pair.msg, edit::FingerprintOf(edited.exe),
                                   edit::FingerprintOf(edited.msg), fs));
    const store::BlockTable table = *store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const edit::RewriteResult unwritten =
        edit::RewriteBlock(edited.msg, table, false, 5, 1, Bytes{'b', 0x05, 0x05, 0x05});
    ASSERT_TRUE(Record(pair.msg,
                       RewriteChange(u"유령", edited.exe, edited.msg, pair.startOffset,
                                     unwritten->table, unwritten->image),
                       fs));
    ASSERT_EQ(ListSteps(pair.msg).steps.size(), 2u);
    EXPECT_TRUE(DropUnwrittenStep(pair.msg, edit::FingerprintOf(edited.exe),
                                  edit::FingerprintOf(edited.msg), fs));
    const Listing listing = ListSteps(pair.msg);
    ASSERT_EQ(listing.steps.size(), 1u);
    EXPECT_EQ(listing.steps[0].description, u"진짜");
    Undo(1);
    EXPECT_EQ(OnDisk(), original);
}

// The oldest steps go only once the newest write happened: a write that fails with a full
// history keeps every older step, and the lock and the check of the files come first.
TEST_F(HistoryTest, AFailedWriteWithAFullHistoryKeepsEveryOlderStep) {
    InPlaceChange(100);
    InPlaceChange(110);
    const Pair files = OnDisk();
    const Bytes old(files.msg.begin() + 120, files.msg.begin() + 123);
    const Change change{
        u"실패", {}, files.msg, {{GameFile::Message, 120, old, {'q', 'q', 'q'}}}, std::nullopt};
    const RecordedWrite failed = WriteWithStep(Paths(), change, 2, fs, [] {
        return WriteOutcome{false, {"MESSAGE.DX", store::SystemError{ENOSPC}}};
    });
    EXPECT_EQ(failed.stop, WriteStop::Failed);
    EXPECT_EQ(ListSteps(pair.msg).steps.size(), 2u);
    EXPECT_EQ(OnDisk(), files);

    // Files that are no longer the ones the change was planned from: nothing recorded.
    Change stale = change;
    Bytes otherMsg = files.msg;
    otherMsg[5] ^= 1;
    stale.msg = otherMsg;
    const RecordedWrite refused = WriteWithStep(Paths(), stale, 2, fs, [] {
        ADD_FAILURE() << "written from stale files";
        return WriteOutcome{true, {}};
    });
    EXPECT_EQ(refused.stop, WriteStop::Changed);
    EXPECT_TRUE(refused.failure.changedOnDisk);

    // Another writer holding the lock: refused without waiting forever, nothing recorded.
    velmora::testing::SetEnvironment("VELMORA_LOCK_WAIT_MS", "100");
    {
        const store::WriteLock other(fs, pair.msg);
        const RecordedWrite busy = WriteWithStep(Paths(), change, 2, fs, [] {
            ADD_FAILURE() << "written under another writer's lock";
            return WriteOutcome{true, {}};
        });
        EXPECT_EQ(busy.stop, WriteStop::NoLock);
        EXPECT_EQ(busy.failure.error.code, EAGAIN);
    }
    velmora::testing::UnsetEnvironment("VELMORA_LOCK_WAIT_MS");
    EXPECT_EQ(ListSteps(pair.msg).steps.size(), 2u);
}

}  // namespace
}  // namespace velmora::history
