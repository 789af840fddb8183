#include "core/edit/commit.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "support/fault_injecting_file_system.h"
#include "core/edit/journal.h"
#include "core/edit/layouts.h"
#include "core/edit/rewrite.h"

namespace velmora::edit {
namespace {

namespace stdfs = std::filesystem;
using store::Bytes;
using testing::ReadFile;
using testing::WriteFile;

// A PK pair on disk, a rewrite of it, and the images both files must end up as.
struct Scene {
    testing::TempDir dir;
    testing::GamePair pair{};
    Bytes oldExe;
    Bytes oldMsg;
    Bytes newExe;
    store::BlockTable oldTable{};
    Rewrite rewrite;

    Scene() {
        testing::PkOptions options;
        options.counts = {4, 5, 6, 4, 4, 5, 4, 4, 6, 4, 4, 5};
        pair = testing::WritePkPair(dir.path(), options);
        oldExe = ReadFile(pair.exe);
        oldMsg = ReadFile(pair.msg);
        const auto at = static_cast<std::size_t>(pair.startOffset);
        oldTable = store::ParseBlockTable(store::ByteSpan(oldExe).subspan(at, 48));
        rewrite = RewriteBlock(oldMsg, oldTable, false, 3, 2, layouts::Message(40, 'c'));
        newExe = oldExe;
        for (std::size_t j = 0; j < 12; ++j) {
            store::PutInt32(newExe, at + 4 * j, rewrite.table[j]);
        }
    }

    CommitResult Commit(FileSystem& fs) const {
        return CommitRewrite({pair.exe, pair.msg, pair.startOffset}, oldTable, rewrite.table,
                             oldMsg, rewrite.image, fs);
    }
    stdfs::path tmp() const { return TempPath(pair.msg); }
    stdfs::path journal() const { return JournalPath(pair.msg); }
    bool HoldsOldPair() const {
        return ReadFile(pair.exe) == oldExe && ReadFile(pair.msg) == oldMsg;
    }
    bool HoldsNewPair() const {
        return ReadFile(pair.exe) == newExe && ReadFile(pair.msg) == rewrite.image;
    }
    bool Clean() const { return !stdfs::exists(tmp()) && !stdfs::exists(journal()); }
};

stdfs::path FileOf(const Scene& scene, CommitFailure failure) {
    switch (failure) {
        case CommitFailure::TempFile:
            return scene.tmp();
        case CommitFailure::Journal:
            return scene.journal();
        case CommitFailure::Executable:
            return scene.pair.exe;
        case CommitFailure::MessageFile:
            return scene.pair.msg;
        case CommitFailure::None:
            break;
    }
    return {};
}

// Makes `to` hold exactly the files of `from`.
void MirrorFiles(const stdfs::path& from, const stdfs::path& to) {
    for (const auto& entry : stdfs::directory_iterator(to)) {
        stdfs::remove(entry.path());
    }
    for (const auto& entry : stdfs::directory_iterator(from)) {
        stdfs::copy_file(entry.path(), to / entry.path().filename());
    }
}

TEST(EditCommit, LeavesExactlyTheNewPairAlsoThroughShortAndInterruptedWrites) {
    RealFileSystem real;
    for (const bool choppy : {false, true}) {
        SCOPED_TRACE(choppy ? "choppy writes" : "plain writes");
        const Scene scene;
        ASSERT_TRUE(scene.rewrite.ok());
        FaultInjectingFileSystem fs(real);
        fs.SetChoppyWrites(choppy);
        EXPECT_TRUE(scene.Commit(fs).ok());
        EXPECT_TRUE(scene.HoldsNewPair());
        EXPECT_TRUE(scene.Clean());
        EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real), RecoveryOutcome::NothingToDo);
    }
}

TEST(EditCommit, AFailureAtAnyFileOperationLeavesTheOldPairOrTheWholeNewOne) {
    RealFileSystem real;
    std::set<CommitFailure> failures;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the commit never succeeded";
        SCOPED_TRACE("failing operation " + std::to_string(n));
        const Scene scene;
        FaultInjectingFileSystem fs(real, n);
        bool messageFileAlwaysThere = true;
        fs.SetAfterOperation([&](int) {
            messageFileAlwaysThere = messageFileAlwaysThere && stdfs::exists(scene.pair.msg);
        });
        const CommitResult result = scene.Commit(fs);
        EXPECT_TRUE(messageFileAlwaysThere);
        if (result.ok()) {
            EXPECT_GE(n, fs.operations());  // only the last folder flush may fail unnoticed
            EXPECT_TRUE(scene.HoldsNewPair());
            EXPECT_TRUE(scene.Clean());
            break;
        }
        failures.insert(result.failure);
        EXPECT_EQ(result.file, FileOf(scene, result.failure));
        if (result.newPairInPlace) {
            EXPECT_TRUE(scene.HoldsNewPair());
            EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real), RecoveryOutcome::CompletedNew);
            EXPECT_TRUE(scene.HoldsNewPair());
        } else {
            EXPECT_TRUE(scene.HoldsOldPair());
        }
        EXPECT_TRUE(scene.Clean());
    }
    EXPECT_EQ(failures,
              (std::set<CommitFailure>{CommitFailure::TempFile, CommitFailure::Journal,
                                       CommitFailure::Executable, CommitFailure::MessageFile}));
}

TEST(EditCommit, ACrashAfterAnyFileOperationIsSettledAtTheNextLoad) {
    RealFileSystem real;
    int total = 0;
    {
        const Scene scene;
        FaultInjectingFileSystem counter(real);
        ASSERT_TRUE(scene.Commit(counter).ok());
        total = counter.operations();
    }
    std::string pairs;  // 'o' for the old pair, 'n' for the new one, per crash point
    std::set<RecoveryOutcome> outcomes;
    for (int k = 0; k <= total; ++k) {
        SCOPED_TRACE("crash after operation " + std::to_string(k));
        const Scene scene;
        const testing::TempDir crashed;
        MirrorFiles(scene.dir.path(), crashed.path());
        FaultInjectingFileSystem fs(real);
        fs.SetAfterOperation([&](int n) {
            if (n == k) {
                MirrorFiles(scene.dir.path(), crashed.path());
            }
        });
        ASSERT_TRUE(scene.Commit(fs).ok());
        MirrorFiles(crashed.path(), scene.dir.path());

        const bool journalLeft = stdfs::exists(scene.journal());
        const RecoveryOutcome outcome = RecoverFromJournal(scene.pair.msg, real);
        outcomes.insert(outcome);
        // A temporary file cut off before the journal was written is not ours to judge
        // without one; it stays until the next commit writes over it.
        EXPECT_TRUE(scene.Clean() ||
                    (!journalLeft && !stdfs::exists(scene.journal()) && scene.HoldsOldPair()));
        if (scene.HoldsOldPair()) {
            pairs += 'o';
            EXPECT_TRUE(outcome == RecoveryOutcome::NothingToDo ||
                        outcome == RecoveryOutcome::RestoredOld);
        } else if (scene.HoldsNewPair()) {
            pairs += 'n';
            EXPECT_TRUE(outcome == RecoveryOutcome::NothingToDo ||
                        outcome == RecoveryOutcome::CompletedNew);
        } else {
            ADD_FAILURE() << "the pair is neither the old nor the new one";
        }
    }
    // Old up to the rename, new from it on; both kinds of repair were needed somewhere.
    const auto firstNew = pairs.find('n');
    ASSERT_NE(firstNew, std::string::npos) << pairs;
    EXPECT_GT(firstNew, 0u) << pairs;
    EXPECT_EQ(pairs.find('o', firstNew), std::string::npos) << pairs;
    EXPECT_TRUE(outcomes.count(RecoveryOutcome::RestoredOld));
    EXPECT_TRUE(outcomes.count(RecoveryOutcome::CompletedNew));
}

TEST(EditCommit, TouchesNothingWhenTheFilesAreNoLongerTheOnesRewritten) {
    struct Case {
        const char* name;
        std::function<void(const Scene&)> change;
        CommitFailure failure;
    };
    const Case cases[] = {
        {"table changed in the executable",
         [](const Scene& s) {
             Bytes exe = s.oldExe;
             store::PutInt32(exe, static_cast<std::size_t>(s.pair.startOffset) + 8, 1234);
             WriteFile(s.pair.exe, exe);
         },
         CommitFailure::Executable},
        {"message file changed",
         [](const Scene& s) {
             Bytes msg = s.oldMsg;
             msg[100] ^= 1;
             WriteFile(s.pair.msg, msg);
         },
         CommitFailure::MessageFile},
        {"an unsettled journal",
         [](const Scene& s) {
             WriteFile(s.journal(), {1, 2, 3});
         },
         CommitFailure::Journal},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        c.change(scene);
        const Bytes exe = ReadFile(scene.pair.exe);
        const Bytes msg = ReadFile(scene.pair.msg);
        EXPECT_EQ(scene.Commit(real).failure, c.failure);
        EXPECT_EQ(ReadFile(scene.pair.exe), exe);
        EXPECT_EQ(ReadFile(scene.pair.msg), msg);
        EXPECT_FALSE(stdfs::exists(scene.tmp()));
    }
}

Journal JournalOf(const Scene& scene) {
    return {stdfs::absolute(scene.pair.exe),
            scene.pair.startOffset,
            scene.oldTable,
            scene.rewrite.table,
            FingerprintOf(scene.oldMsg),
            FingerprintOf(scene.rewrite.image)};
}

TEST(EditRecovery, ChangesNothingAndKeepsTheJournalWhenTheFilesMatchNeitherSide) {
    struct Case {
        const char* name;
        std::function<void(const Scene&)> change;
    };
    const Case cases[] = {
        {"message file changed by another program",
         [](const Scene& s) {
             Bytes msg = s.oldMsg;
             msg.push_back(0);
             WriteFile(s.pair.msg, msg);
         }},
        {"executable replaced",
         [](const Scene& s) {
             Bytes exe = s.oldExe;
             store::PutInt32(exe, static_cast<std::size_t>(s.pair.startOffset) + 20, -7);
             WriteFile(s.pair.exe, exe);
         }},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        c.change(scene);
        const Bytes journal = EncodeJournal(JournalOf(scene));
        WriteFile(scene.journal(), journal);
        WriteFile(scene.tmp(), scene.rewrite.image);
        const Bytes exe = ReadFile(scene.pair.exe);
        const Bytes msg = ReadFile(scene.pair.msg);

        EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real), RecoveryOutcome::Unrecognised);
        EXPECT_EQ(ReadFile(scene.pair.exe), exe);
        EXPECT_EQ(ReadFile(scene.pair.msg), msg);
        EXPECT_EQ(ReadFile(scene.journal()), journal);
        EXPECT_TRUE(stdfs::exists(scene.tmp()));
    }
}

TEST(EditRecovery, AJournalCutShortMeansTheExecutableWasNotTouched) {
    RealFileSystem real;
    const Scene scene;
    const Bytes journal = EncodeJournal(JournalOf(scene));
    WriteFile(scene.journal(), Bytes(journal.begin(), journal.begin() + 40));
    WriteFile(scene.tmp(), scene.rewrite.image);
    EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real), RecoveryOutcome::RestoredOld);
    EXPECT_TRUE(scene.HoldsOldPair());
    EXPECT_TRUE(scene.Clean());
}

TEST(EditJournal, ReadsBackWhatWasWrittenAndNothingCutOrDamaged) {
    store::BlockTable oldTable{};
    store::BlockTable newTable{};
    for (std::size_t j = 0; j < 12; ++j) {
        oldTable[j] = static_cast<std::int32_t>(100 * j);
        newTable[j] = static_cast<std::int32_t>(100 * j + (j > 2 ? 5 : 0));
    }
    const Journal journal{"/games/기병/game.exe", 1949984, oldTable, newTable, {1000, 0xABCDEF},
                          {1005, 0x123456789}};
    const Bytes bytes = EncodeJournal(journal);
    EXPECT_EQ(DecodeJournal(bytes), journal);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(DecodeJournal(store::ByteSpan(bytes).first(cut)).has_value()) << cut;
    }
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        Bytes damaged = bytes;
        damaged[pos] ^= 0x10;
        EXPECT_FALSE(DecodeJournal(damaged).has_value()) << pos;
    }
}

}  // namespace
}  // namespace velmora::edit
