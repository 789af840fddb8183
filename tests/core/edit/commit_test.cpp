/*
 * Tests the commit of a message-file rewrite into a generated game pair, and the journal-based
 * recovery that settles an interrupted commit or executable patch. Each test builds a fresh Scene
 * on disk. It runs CommitRewrite or PatchExecutable through a FaultInjectingFileSystem, which can
 * fail a chosen operation, chop writes or call back after each operation. It then requires the
 * folder to hold either the old pair or the whole new one, with no temporary file or journal left.
 * Crashes are simulated by mirroring the folder right after operation k and putting that mirror
 * back once the call ends; RecoverFromJournal must then settle it. Journal encoding is checked by
 * round trip, every truncation and single-byte damage.
 */
#include "core/edit/commit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/edit/journal.h"
#include "core/edit/layouts.h"
#include "core/edit/rewrite.h"
#include "core/store/path_text.h"
#include "support/fault_injecting_file_system.h"

namespace velmora::edit {
namespace {

namespace stdfs = std::filesystem;
using store::Bytes;
using store::FaultInjectingFileSystem;
using store::FileSystem;
using store::RealFileSystem;
using testing::ReadFile;
using testing::WriteFile;

// A PK pair on disk, a rewrite of it, and the images both files must end up as.
struct Scene {
    testing::TempDir dir;
    testing::GamePair pair{};
    // Both files as generated, before any commit; HoldsOldPair compares the disk against these.
    Bytes oldExe;
    Bytes oldMsg;
    // The executable a successful commit must leave: oldExe with its twelve table entries replaced
    // by the rewrite's, filled in by the constructor.
    Bytes newExe;
    // The 48 bytes at startOffset read as twelve four-byte entries; CommitRewrite is handed this
    // as the table it expects to find on disk.
    store::BlockTable oldTable{};
    // Read through ok() and ->; its table and image are the new executable table and the new
    // message file.
    RewriteResult rewrite;

    Scene() {
        testing::PkOptions options;
        options.counts = {4, 5, 6, 4, 4, 5, 4, 4, 6, 4, 4, 5};
        // Writes the pair into the scratch folder, where later tests find the files as game.exe
        // and MESSAGE.DX.
        pair = testing::WritePkPair(dir.path(), options);
        oldExe = ReadFile(pair.exe);
        oldMsg = ReadFile(pair.msg);
        const auto at = static_cast<std::size_t>(pair.startOffset);
        oldTable = store::ParseBlockTable(store::ByteSpan(oldExe).subspan(at, 48));
        // The rewrite is computed from the in-memory old bytes and table; only Commit is given a
        // file system.
        rewrite = RewriteBlock(oldMsg, oldTable, false, 3, 2, layouts::Message(40, 'c'));
        newExe = oldExe;
        // Entry j goes to at + 4 * j, so entry 2 sits at startOffset + 8 and entry 5 at
        // startOffset + 20, the offsets that the tests changing the table poke.
        for (std::size_t j = 0; j < 12; ++j) {
            store::PutInt32(newExe, at + 4 * j, rewrite->table[j]);
        }
    }

    // Passes the old table and old message bytes the scene read, so the commit's comparison with
    // the files on disk holds unless a test changed them first.
    CommitResult Commit(FileSystem& fs) const {
        return CommitRewrite({pair.exe, pair.msg, pair.startOffset}, oldTable, rewrite->table,
                             oldMsg, rewrite->image, fs);
    }
    // The temporary and journal paths come from the message file's path alone, so they follow it
    // when a test moves the message file.
    stdfs::path tmp() const { return TempPath(pair.msg); }
    stdfs::path journal() const { return JournalPath(pair.msg); }
    bool HoldsOldPair() const {
        return ReadFile(pair.exe) == oldExe && ReadFile(pair.msg) == oldMsg;
    }
    bool HoldsNewPair() const {
        return ReadFile(pair.exe) == newExe && ReadFile(pair.msg) == rewrite->image;
    }
    // True only when neither the temporary file nor the journal is left, which every settled
    // commit or recovery must reach.
    bool Clean() const { return !stdfs::exists(tmp()) && !stdfs::exists(journal()); }
};

// The path a CommitResult must name for each failure kind: SameFile names the message file, Folder
// names its parent, and None gives an empty path.
stdfs::path FileOf(const Scene& scene, CommitFailure failure) {
    switch (failure) {
        case CommitFailure::TempFile:
            return scene.tmp();
        case CommitFailure::Journal:
            return scene.journal();
        case CommitFailure::Executable:
            return scene.pair.exe;
        case CommitFailure::MessageFile:
        case CommitFailure::SameFile:
            return scene.pair.msg;
        case CommitFailure::Folder:
            return scene.pair.msg.parent_path();
        case CommitFailure::None:
            break;
    }
    return {};
}

// Makes `to` hold exactly the files of `from`.
void MirrorFiles(const stdfs::path& from, const stdfs::path& to) {
    // Removes every top-level entry of `to` first, so nothing from an earlier mirror survives,
    // then copies the top-level files of `from`; subfolders are not walked.
    for (const auto& entry : stdfs::directory_iterator(to)) {
        stdfs::remove(entry.path());
    }
    for (const auto& entry : stdfs::directory_iterator(from)) {
        stdfs::copy_file(entry.path(), to / entry.path().filename());
    }
}

TEST(EditCommit, LeavesExactlyTheNewPairAlsoThroughShortAndInterruptedWrites) {
    RealFileSystem real;
    // Choppy writes stand for short and interrupted writes; the commit must still leave the new
    // pair byte for byte.
    for (const bool choppy : {false, true}) {
        SCOPED_TRACE(choppy ? "choppy writes" : "plain writes");
        const Scene scene;
        ASSERT_TRUE(scene.rewrite.ok());
        FaultInjectingFileSystem fs(real);
        fs.SetChoppyWrites(choppy);
        EXPECT_TRUE(scene.Commit(fs).ok());
        EXPECT_TRUE(scene.HoldsNewPair());
        EXPECT_TRUE(scene.Clean());
        // A successful commit leaves no journal, so a following recovery has nothing to settle.
        EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real).outcome, RecoveryOutcome::NothingToDo);
    }
}

TEST(EditCommit, AFailureAtAnyFileOperationLeavesTheOldPairOrTheWholeNewOne) {
    RealFileSystem real;
    std::set<CommitFailure> failures;
    // Fails the n-th file operation for n = 1, 2, … until a run succeeds; the bound of 100 stops a
    // commit that never gets through.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the commit never succeeded";
        SCOPED_TRACE("failing operation " + std::to_string(n));
        // A fresh scene and a fresh fault layer for each n, so no run sees files left by the one
        // before.
        const Scene scene;
        FaultInjectingFileSystem fs(real, n);
        bool messageFileAlwaysThere = true;
        // Runs after every operation: the message file must exist at each step, so it is never
        // removed before its replacement is there.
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
        // The result must name the file that belongs to its failure kind, as FileOf maps it.
        EXPECT_EQ(result.file, FileOf(scene, result.failure));
        // A failure after the new pair went into place leaves it there. Recovery must then report
        // CompletedNew and keep that pair, and Clean is checked only after it ran.
        if (result.newPairInPlace) {
            EXPECT_TRUE(scene.HoldsNewPair());
            EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real).outcome,
                      RecoveryOutcome::CompletedNew);
            EXPECT_TRUE(scene.HoldsNewPair());
        } else {
            EXPECT_TRUE(scene.HoldsOldPair());
        }
        EXPECT_TRUE(scene.Clean());
    }
    // Across all n, each of these five kinds must have come up, and no other kind.
    EXPECT_EQ(failures,
              (std::set<CommitFailure>{CommitFailure::TempFile, CommitFailure::Journal,
                                       CommitFailure::Executable, CommitFailure::MessageFile,
                                       CommitFailure::Folder}));
}

// Runs `write` on a fresh scene once for every point a crash can come at (before the first
// of its file operations and after each), leaves the files as that crash would have, and
// lets `check` look at them.
template <typename SceneType>
void ForEachCrashPoint(CommitResult (SceneType::*write)(FileSystem&) const,
                       const std::function<void(const SceneType&, RealFileSystem&)>& check) {
    // An undisturbed run on a throwaway scene first counts how many operations the write takes.
    RealFileSystem real;
    int total = 0;
    {
        const SceneType scene;
        FaultInjectingFileSystem counter(real);
        ASSERT_TRUE((scene.*write)(counter).ok());
        total = counter.operations();
    }
    // k runs from 0 to total inclusive. The mirror taken before the call stands for a crash before
    // the first operation, and the callback replaces it with the folder as it was right after
    // operation k.
    for (int k = 0; k <= total; ++k) {
        SCOPED_TRACE("crash after operation " + std::to_string(k));
        const SceneType scene;
        const testing::TempDir crashed;
        MirrorFiles(scene.dir.path(), crashed.path());
        FaultInjectingFileSystem fs(real);
        fs.SetAfterOperation([&](int n) {
            // Taken after operation k completes, so the mirror holds exactly what a crash at that
            // moment would leave.
            if (n == k) {
                MirrorFiles(scene.dir.path(), crashed.path());
            }
        });
        // The run goes on to its end; only the state mirrored at k is kept.
        ASSERT_TRUE((scene.*write)(fs).ok());
        // Puts the crash-time files back into the scene's own folder, so check sees them under the
        // scene's paths.
        MirrorFiles(crashed.path(), scene.dir.path());
        check(scene, real);
    }
}

TEST(EditCommit, ACrashAfterAnyFileOperationIsSettledAtTheNextLoad) {
    std::string pairs;  // 'o' for the old pair, 'n' for the new one, per crash point
    std::set<RecoveryOutcome> outcomes;
    ForEachCrashPoint<Scene>(&Scene::Commit, [&](const Scene& scene, RealFileSystem& real) {
        // Read before recovery, which may remove the journal.
        const bool journalLeft = stdfs::exists(scene.journal());
        const RecoveryOutcome outcome = RecoverFromJournal(scene.pair.msg, real).outcome;
        outcomes.insert(outcome);
        // A temporary file cut off before the journal was written is not ours to judge
        // without one; it stays until the next commit writes over it.
        EXPECT_TRUE(scene.Clean() ||
                    (!journalLeft && !stdfs::exists(scene.journal()) && scene.HoldsOldPair()));
        // After recovery each crash point must hold exactly one of the two pairs. The outcome must
        // fit that pair, or be NothingToDo when there was nothing to settle.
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
    });
    // Old up to the rename, new from it on; both kinds of repair were needed somewhere.
    const auto firstNew = pairs.find('n');
    // For example "ooonnn" passes. "nooo" fails because a crash before any operation cannot hold
    // the new pair, and "oono" fails because the pair went back to old after being new.
    ASSERT_NE(firstNew, std::string::npos) << pairs;
    EXPECT_GT(firstNew, 0u) << pairs;
    EXPECT_EQ(pairs.find('o', firstNew), std::string::npos) << pairs;
    EXPECT_TRUE(outcomes.count(RecoveryOutcome::RestoredOld));
    EXPECT_TRUE(outcomes.count(RecoveryOutcome::CompletedNew));
}

// A symbolic link sits where the journal draft is written and points to a file in another folder.
TEST(EditCommit, ALeftoverJournalDraftIsReplacedNotWrittenThrough) {
    RealFileSystem real;
    const Scene scene;
    const testing::TempDir outside;
    const stdfs::path target = outside.path() / "elsewhere";
    WriteFile(target, {1, 2, 3});
    if (!testing::MakeSymlink(target, JournalDraftPath(scene.pair.msg))) {
        GTEST_SKIP() << "this system makes no symbolic links for the test";
    }
    // The commit must replace the link rather than write through it: the target keeps its three
    // bytes and no draft is left.
    EXPECT_TRUE(scene.Commit(real).ok());
    EXPECT_TRUE(scene.HoldsNewPair());
    EXPECT_EQ(ReadFile(target), (Bytes{1, 2, 3}));
    EXPECT_FALSE(stdfs::exists(JournalDraftPath(scene.pair.msg)));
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
             // Entry 2 of the table, at startOffset + 8, gets a value the commit does not expect.
             store::PutInt32(exe, static_cast<std::size_t>(s.pair.startOffset) + 8, 1234);
             WriteFile(s.pair.exe, exe);
         },
         CommitFailure::Executable},
        {"message file changed",
         [](const Scene& s) {
             Bytes msg = s.oldMsg;
             // One bit of byte 100 is flipped, so the message file no longer equals oldMsg.
             msg[100] ^= 1;
             WriteFile(s.pair.msg, msg);
         },
         CommitFailure::MessageFile},
        {"an unsettled journal",
         [](const Scene& s) {
             // Any journal already present, even one that does not decode, blocks a new commit.
             WriteFile(s.journal(), {1, 2, 3});
         },
         CommitFailure::Journal},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        c.change(scene);
        // The files as changed, which the refused commit must leave exactly as they are.
        const Bytes exe = ReadFile(scene.pair.exe);
        const Bytes msg = ReadFile(scene.pair.msg);
        EXPECT_EQ(scene.Commit(real).failure, c.failure);
        EXPECT_EQ(ReadFile(scene.pair.exe), exe);
        EXPECT_EQ(ReadFile(scene.pair.msg), msg);
        // Only the temporary file is checked, not Clean, because in the third case the journal
        // must stay.
        EXPECT_FALSE(stdfs::exists(scene.tmp()));
    }
}

// The journal this scene's commit describes: file names only, the old executable with its table
// position and both tables, and the old and new message file.
Journal JournalOf(const Scene& scene) {
    return RewriteJournal(scene.pair.exe.filename(), scene.oldExe, scene.pair.startOffset,
                          scene.oldTable, scene.rewrite->table, scene.pair.msg.filename(),
                          scene.oldMsg, scene.rewrite->image);
}

// What a commit cut off right after it wrote the executable's table leaves behind.
void LeaveCrashAfterTableWrite(const Scene& scene) {
    // Leaves the temporary image, then the journal, then the new executable, with the message file
    // still old; recovery of this state restores the old pair.
    WriteFile(scene.tmp(), scene.rewrite->image);
    WriteFile(scene.journal(), EncodeJournal(JournalOf(scene)));
    WriteFile(scene.pair.exe, scene.newExe);
}

// Every file of a folder, by name.
std::map<std::string, Bytes> FilesIn(const stdfs::path& folder) {
    // Recursive, keyed by path relative to the folder and holding regular files only, so comparing
    // two snapshots catches any file created, removed or changed.
    std::map<std::string, Bytes> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[stdfs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
        }
    }
    return files;
}

TEST(EditRecovery, ChangesNothingAndKeepsTheJournalWhenTheFilesMatchNeitherSide) {
    struct Case {
        const char* name;
        std::function<void(const Scene&)> change;
        RecoveryOutcome outcome;
        // The path the recovery must name for this case.
        stdfs::path (*file)(const Scene&);
    };
    const auto msgOf = [](const Scene& s) { return s.pair.msg; };
    const auto exeOf = [](const Scene& s) { return s.pair.exe; };
    const Case cases[] = {
        {"message file changed by another program",
         [](const Scene& s) {
             Bytes msg = s.oldMsg;
             // One byte appended, so the message file matches neither the old nor the new image.
             msg.push_back(0);
             WriteFile(s.pair.msg, msg);
         },
         RecoveryOutcome::Unrecognised, msgOf},
        {"executable replaced",
         [](const Scene& s) {
             Bytes exe = s.oldExe;
             // Entry 5, at startOffset + 20, set to -7, which is in neither the old table nor the
             // new one.
             store::PutInt32(exe, static_cast<std::size_t>(s.pair.startOffset) + 20, -7);
             WriteFile(s.pair.exe, exe);
         },
         RecoveryOutcome::ExecutableUnrecognised, exeOf},
        {"executable changed outside its table",
         [](const Scene& s) {
             Bytes exe = s.oldExe;
             // A byte outside the table changed; only the journal's fingerprint of the executable
             // outside its regions can catch it.
             exe[100] ^= 0x40;
             WriteFile(s.pair.exe, exe);
         },
         RecoveryOutcome::ExecutableUnrecognised, exeOf},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        c.change(scene);
        const Bytes journal = EncodeJournal(JournalOf(scene));
        WriteFile(scene.journal(), journal);
        // The journal describes the unchanged scene, so the changed file matches neither side it
        // records.
        WriteFile(scene.tmp(), scene.rewrite->image);
        const auto before = FilesIn(scene.dir.path());

        const Recovery recovery = RecoverFromJournal(scene.pair.msg, real);
        EXPECT_EQ(recovery.outcome, c.outcome);
        EXPECT_EQ(recovery.file, c.file(scene));
        // Every file must stay as it was, the journal and the temporary image included.
        EXPECT_EQ(FilesIn(scene.dir.path()), before);
    }
}

TEST(EditRecovery, ADamagedJournalIsNeverActedUpon) {
    struct Case {
        const char* name;
        std::function<Bytes(Bytes)> damage;
    };
    // Each damage is applied to the journal of a crash after the table write, which, left intact,
    // would restore the old pair.
    const Case cases[] = {
        {"empty", [](Bytes) { return Bytes(); }},
        {"cut to its header", [](Bytes b) { return Bytes(b.begin(), b.begin() + 16); }},
        {"one byte short", [](Bytes b) { return Bytes(b.begin(), b.end() - 1); }},
        {"one byte too many",
         [](Bytes b) {
             b.push_back(0);
             return b;
         }},
        {"a flipped byte in a table",
         [](Bytes b) {
             // Flips one bit of the middle byte.
             b[b.size() / 2] ^= 0x01;
             return b;
         }},
        {"a flipped byte in the checksum",
         [](Bytes b) {
             b.back() ^= 0x80;
             return b;
         }},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        LeaveCrashAfterTableWrite(scene);
        WriteFile(scene.journal(), c.damage(ReadFile(scene.journal())));
        const auto before = FilesIn(scene.dir.path());

        const Recovery recovery = RecoverFromJournal(scene.pair.msg, real);
        // Damaged names the journal file, and no file in the folder changes.
        EXPECT_EQ(recovery.outcome, RecoveryOutcome::Damaged);
        EXPECT_EQ(recovery.file, scene.journal());
        EXPECT_EQ(FilesIn(scene.dir.path()), before);
    }
}

// The journal of a real commit, as a crash right after the table write leaves it.
Bytes JournalOfARealCommit(const Scene& scene) {
    // Copies the journal after every operation while it exists, so the result is its last content
    // before the commit removed it; it stays empty if no journal ever appeared.
    RealFileSystem real;
    FaultInjectingFileSystem fs(real);
    Bytes journal;
    fs.SetAfterOperation([&](int) {
        if (stdfs::exists(scene.journal())) {
            journal = ReadFile(scene.journal());
        }
    });
    EXPECT_TRUE(scene.Commit(fs).ok());
    return journal;
}

TEST(EditJournal, NamesBothFilesRelativeToItsOwnFolder) {
    {
        const Scene scene;
        const auto journal = DecodeJournal(JournalOfARealCommit(scene));
        ASSERT_TRUE(journal.has_value());
        // With both files in one folder, the executable is named by its file name alone.
        EXPECT_EQ(journal->exe, "game.exe");
        ASSERT_TRUE(journal->messageFile.has_value());
        EXPECT_EQ(journal->messageFile->name, "MESSAGE.DX");
        // The stored fingerprint is that of the old executable outside the journal's own regions.
        EXPECT_EQ(journal->exeOutsideRegions, FingerprintOutside(scene.oldExe, journal->regions));
    }
    {
        // The executable in the folder above the message file's.
        Scene scene;
        // The message file moves into a subfolder with a non-ASCII name, so the executable is one
        // folder up.
        const stdfs::path inner = scene.dir.path() / "메세지";
        stdfs::create_directory(inner);
        stdfs::rename(scene.pair.msg, inner / "MESSAGE.DX");
        // The scene's path follows the move, so Commit, tmp() and journal() use the new place.
        scene.pair.msg = inner / "MESSAGE.DX";
        const auto journal = DecodeJournal(JournalOfARealCommit(scene));
        ASSERT_TRUE(journal.has_value());
        // Named relative to the journal's folder, so the name climbs one level.
        EXPECT_EQ(journal->exe, "../game.exe");
        EXPECT_TRUE(scene.HoldsNewPair());
    }
}

TEST(EditRecovery, SettlesTheFilesBesideTheJournalAfterTheFolderWasMovedOrCopied) {
    RealFileSystem real;
    const testing::TempDir elsewhere;
    {
        SCOPED_TRACE("moved");
        const Scene scene;
        LeaveCrashAfterTableWrite(scene);
        const stdfs::path moved = elsewhere.path() / "moved";
        // The whole folder is moved after the crash; the journal names files relative to itself,
        // so recovery settles the files at their new place.
        stdfs::rename(scene.dir.path(), moved);
        EXPECT_EQ(RecoverFromJournal(moved / "MESSAGE.DX", real).outcome,
                  RecoveryOutcome::RestoredOld);
        EXPECT_EQ(ReadFile(moved / "game.exe"), scene.oldExe);
        EXPECT_EQ(ReadFile(moved / "MESSAGE.DX"), scene.oldMsg);
        // Only the pair remains: recovery removed both the journal and the temporary image.
        EXPECT_EQ(FilesIn(moved).size(), 2u);
        stdfs::rename(moved, scene.dir.path());  // for the clean-up
    }
    {
        SCOPED_TRACE("copied");
        const Scene scene;
        LeaveCrashAfterTableWrite(scene);
        const auto original = FilesIn(scene.dir.path());
        const stdfs::path copy = elsewhere.path() / "copy";
        // The copy is settled on its own; the original keeps its journal until its own recovery
        // runs below.
        stdfs::copy(scene.dir.path(), copy);
        EXPECT_EQ(RecoverFromJournal(copy / "MESSAGE.DX", real).outcome,
                  RecoveryOutcome::RestoredOld);
        EXPECT_EQ(ReadFile(copy / "game.exe"), scene.oldExe);
        EXPECT_EQ(FilesIn(copy).size(), 2u);
        EXPECT_EQ(FilesIn(scene.dir.path()), original) << "the original folder was touched";
        EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real).outcome, RecoveryOutcome::RestoredOld);
        EXPECT_TRUE(scene.HoldsOldPair());
    }
}

TEST(EditRecovery, AFileMissingBesideTheJournalIsNamedAndNothingChanges) {
    RealFileSystem real;
    struct Case {
        const char* name;
        const char* left;  // the file not copied
    };
    // Each case copies every file of a crashed folder but one.
    for (const Case c : {Case{"executable left behind", "game.exe"},
                         Case{"message file left behind", "MESSAGE.DX"}}) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        LeaveCrashAfterTableWrite(scene);
        const auto original = FilesIn(scene.dir.path());
        const testing::TempDir copy;
        for (const auto& entry : stdfs::directory_iterator(scene.dir.path())) {
            if (entry.path().filename() != c.left) {
                stdfs::copy_file(entry.path(), copy.path() / entry.path().filename());
            }
        }
        const auto copied = FilesIn(copy.path());
        const Recovery recovery = RecoverFromJournal(copy.path() / "MESSAGE.DX", real);
        EXPECT_EQ(recovery.outcome, RecoveryOutcome::MissingFile);
        // The path named is where the missing file would be, beside the journal in the copy.
        EXPECT_EQ(recovery.file, copy.path() / c.left);
        // Nothing changes, neither in the copy nor in the original.
        EXPECT_EQ(FilesIn(copy.path()), copied);
        EXPECT_EQ(FilesIn(scene.dir.path()), original);
    }
}

// A journal of the first format ("VMJOUR01", FNV-1a fingerprints, the executable's absolute
// path), written by the editor before this format for a crash right after the table write
// of the Scene's rewrite, in a folder that no longer exists.
Bytes FirstFormatJournal() {
    return ReadFile(stdfs::path(VELMORA_EDIT_TEST_DATA) / "previous-format.journal");
}

TEST(EditRecovery, AJournalOfTheFirstFormatIsStillRecovered) {
    // The first-format journal decodes with its own format tag and with FNV-1a hashes for the
    // message file.
    const auto decoded = DecodeJournal(FirstFormatJournal());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->format, kFirstJournalFormat);
    EXPECT_TRUE(decoded->exe.has_root_directory());  // a POSIX absolute path, on any system
    EXPECT_EQ(decoded->exe.filename(), "game.exe");
    ASSERT_TRUE(decoded->messageFile.has_value());
    EXPECT_EQ(decoded->messageFile->oldFile.kind, HashKind::Fnv1a);

    RealFileSystem real;
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "cut off after the rename" : "cut off before the rename");
        const Scene scene;
        // The executable already holds the new table in both cases; only the message file differs.
        WriteFile(scene.pair.exe, scene.newExe);
        WriteFile(scene.pair.msg, renamed ? scene.rewrite->image : scene.oldMsg);
        WriteFile(scene.journal(), FirstFormatJournal());
        // The journal names its executable by an absolute path elsewhere, yet recovery must settle
        // the scene's executable beside the journal.
        const Recovery recovery = RecoverFromJournal(scene.pair.msg, real);
        // Before the rename the old pair must be restored; after it the new pair must be
        // completed.
        EXPECT_EQ(recovery.outcome,
                  renamed ? RecoveryOutcome::CompletedNew : RecoveryOutcome::RestoredOld)
            << recovery.file;
        EXPECT_TRUE(renamed ? scene.HoldsNewPair() : scene.HoldsOldPair());
        EXPECT_TRUE(scene.Clean());
    }
}

// An executable list apply: 300 bytes of the executable rewritten in place.
struct PatchScene : Scene {
    // Used as given; the 300 patched bytes must fit inside the executable for the copy below.
    static constexpr std::uint64_t kPos = 1940488;
    Bytes patch = Bytes(300, 0x5A);
    // Set after the base Scene constructor has run, so it starts as the generated executable.
    Bytes patchedExe = oldExe;

    // Overwrites bytes kPos through kPos + 299 of patchedExe with 0x5A.
    PatchScene() {
        std::copy(patch.begin(), patch.end(),
                  patchedExe.begin() + static_cast<std::ptrdiff_t>(kPos));
    }
    CommitResult Patch(FileSystem& fs) const {
        // The message file path is passed as well; the journal and tmp() paths derive from it.
        return PatchExecutable(pair.exe, pair.msg, kPos, patch, fs);
    }
};

TEST(EditPatch, AFailureAtAnyFileOperationLeavesTheOldExecutableOnceTheNextLoadRan) {
    RealFileSystem real;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the patch never succeeded";
        SCOPED_TRACE("failing operation " + std::to_string(n));
        const PatchScene scene;
        FaultInjectingFileSystem fs(real, n);
        const CommitResult result = scene.Patch(fs);
        // Whether the patch left a journal decides which outcome recovery must report.
        const bool journalLeft = stdfs::exists(scene.journal());
        const Recovery recovery = RecoverFromJournal(scene.pair.msg, real);
        // A journal left behind is always rolled back to the old executable; without one there is
        // nothing to do.
        EXPECT_EQ(recovery.outcome,
                  journalLeft ? RecoveryOutcome::ListRestored : RecoveryOutcome::NothingToDo);
        // A patch never changes the message file, failed or not.
        EXPECT_EQ(ReadFile(scene.pair.msg), scene.oldMsg);
        EXPECT_TRUE(scene.Clean());
        if (result.ok()) {
            EXPECT_EQ(ReadFile(scene.pair.exe), scene.patchedExe);
            break;
        }
        // A failed patch leaves the old executable once recovery ran. It names the journal for a
        // journal failure and the executable otherwise.
        EXPECT_EQ(ReadFile(scene.pair.exe), scene.oldExe);
        EXPECT_EQ(result.file,
                  result.failure == CommitFailure::Journal ? scene.journal() : scene.pair.exe);
    }
}

TEST(EditPatch, ACrashAfterAnyFileOperationIsUndoneAtTheNextLoad) {
    int restored = 0;
    ForEachCrashPoint<PatchScene>(
        &PatchScene::Patch, [&](const PatchScene& scene, RealFileSystem& real) {
            const bool journalLeft = stdfs::exists(scene.journal());
            // The executable as the crash left it, to tell a real undo from a journal left before
            // anything was written.
            const Bytes exeAtCrash = ReadFile(scene.pair.exe);
            const RecoveryOutcome outcome = RecoverFromJournal(scene.pair.msg, real).outcome;
            EXPECT_TRUE(scene.Clean());
            EXPECT_EQ(ReadFile(scene.pair.msg), scene.oldMsg);
            if (journalLeft) {
                EXPECT_EQ(outcome, RecoveryOutcome::ListRestored);
                EXPECT_EQ(ReadFile(scene.pair.exe), scene.oldExe);
                // Counts crash points where recovery had to change the executable back.
                restored += exeAtCrash != scene.oldExe ? 1 : 0;
            } else {
                EXPECT_EQ(outcome, RecoveryOutcome::NothingToDo);
                // Without a journal, recovery leaves the executable exactly as the crash left it.
                EXPECT_EQ(exeAtCrash, ReadFile(scene.pair.exe));
            }
        });
    EXPECT_GT(restored, 0) << "no crash came between the write and the journal's removal";
}

TEST(EditPatch, RefusedWhileAnEarlierWriteIsUnsettled) {
    RealFileSystem real;
    const PatchScene scene;
    // A rewrite journal from an interrupted commit must be settled before any patch may write.
    LeaveCrashAfterTableWrite(scene);
    const auto before = FilesIn(scene.dir.path());
    const CommitResult result = scene.Patch(real);
    EXPECT_EQ(result.failure, CommitFailure::Journal);
    EXPECT_EQ(FilesIn(scene.dir.path()), before);
}

TEST(EditJournal, ReadsBackWhatWasWrittenAndNothingCutOrDamaged) {
    Journal journal;
    journal.exe = store::PathFromUtf8("../실행/game.exe");
    // Arbitrary field values; only the round trip matters here.
    journal.exeOutsideRegions = {1978000, 0xABCDEF};
    // Two regions, each with old and new bytes of equal length.
    journal.regions = {{1949984, Bytes(48, 1), Bytes(48, 2)}, {1940488, {1, 2, 3}, {4, 5, 6}}};
    journal.messageFile =
        MessageFileChange{store::PathFromUtf8("메세지.DX"), {1000, 0x1234}, {1005, 0x123456789}};
    const Bytes bytes = EncodeJournal(journal);
    // Round trip with a message file change, then again without one.
    EXPECT_EQ(DecodeJournal(bytes), journal);
    journal.messageFile.reset();
    EXPECT_EQ(DecodeJournal(EncodeJournal(journal)), journal);

    // Every proper prefix, from empty up to one byte short, must fail to decode.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(DecodeJournal(store::ByteSpan(bytes).first(cut)).has_value()) << cut;
    }
    // Every single-byte change, here bit 0x10 flipped, must fail too. Both loops use the journal
    // with the message file change, encoded before reset.
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        Bytes damaged = bytes;
        damaged[pos] ^= 0x10;
        EXPECT_FALSE(DecodeJournal(damaged).has_value()) << pos;
    }
}

// The game files kept in one folder and reached through links from another, as many players
// keep them.
#ifndef _WIN32  // POSIX modes and owners; Windows copies its attributes and access rights
TEST(EditCommit, WritesTheRealFilesBehindLinksKeepingModeOwnerAndTheLinks) {
    const Scene scene;
    const testing::TempDir links;
    const stdfs::path exeLink = links.path() / "game.exe";
    const stdfs::path msgLink = links.path() / "MESSAGE.DX";
    // Links in a second folder point to the real files, and the commit is given the links.
    stdfs::create_symlink(scene.pair.exe, exeLink);
    stdfs::create_symlink(scene.pair.msg, msgLink);
    // Mode 0660 and owner 1234:2345 on the real message file, which the new message file must
    // keep.
    stdfs::permissions(scene.pair.msg, stdfs::perms::owner_read | stdfs::perms::owner_write |
                                           stdfs::perms::group_read | stdfs::perms::group_write);
    ASSERT_EQ(::chown(scene.pair.msg.c_str(), 1234, 2345), 0);

    RealFileSystem real;
    const CommitResult result =
        CommitRewrite({exeLink, msgLink, scene.pair.startOffset}, scene.oldTable,
                      scene.rewrite->table, scene.oldMsg, scene.rewrite->image, real);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(stdfs::is_symlink(exeLink));
    EXPECT_TRUE(stdfs::is_symlink(msgLink));
    EXPECT_TRUE(scene.HoldsNewPair());
    EXPECT_TRUE(scene.Clean());
    // The links folder still holds just the two links, so nothing temporary was made beside them.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(links.path()), stdfs::directory_iterator()),
              2);
    struct stat info {};
    ASSERT_EQ(::stat(scene.pair.msg.c_str(), &info), 0);
    // 07777 keeps the permission bits along with setuid, setgid and sticky; 0660 is owner and
    // group read-write, as set above.
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 2345u);
}
#endif

TEST(EditCommit, RefusesBeforeWritingAnythingWhenBothPathsAreOneFileOrTheFolderIsClosed) {
    struct Case {
        const char* name;
        std::function<store::GamePaths(const Scene&)> target;
        CommitFailure failure;
    };
    const Case cases[] = {
        {"the message file given as the executable too",
         [](const Scene& s) {
             return store::GamePaths{s.pair.msg, s.pair.msg, s.pair.startOffset};
         },
         CommitFailure::SameFile},
        {"the executable reached through a second name of the message file",
         [](const Scene& s) {
             const stdfs::path other = s.dir.path() / "other.exe";
             // A hard link gives the message file a second name, so the two paths differ but are
             // one file.
             stdfs::create_hard_link(s.pair.msg, other);
             return store::GamePaths{other, s.pair.msg, s.pair.startOffset};
         },
         CommitFailure::SameFile},
        {"a folder where no file can be made",
         [](const Scene& s) {
             // The paths are correct; the fault layer instead fails the folder-writable check with
             // EACCES.
             return store::GamePaths{s.pair.exe, s.pair.msg, s.pair.startOffset};
         },
         CommitFailure::Folder},
    };
    RealFileSystem real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene;
        FaultInjectingFileSystem fs(real);
        if (c.failure == CommitFailure::Folder) {
            fs.FailFirst(FaultInjectingFileSystem::Operation::CheckFolderWritable, EACCES);
        }
        const CommitResult result =
            CommitRewrite(c.target(scene), scene.oldTable, scene.rewrite->table, scene.oldMsg,
                          scene.rewrite->image, fs);
        EXPECT_EQ(result.failure, c.failure);
        // Each refusal comes before any change: the old pair stays, with no temporary file and no
        // journal.
        EXPECT_TRUE(scene.HoldsOldPair());
        EXPECT_TRUE(scene.Clean());
    }
}

TEST(EditCommit, ALeftoverTemporaryFileThatIsALinkIsReplacedNotFollowed) {
    const Scene scene;
    const testing::TempDir elsewhere;
    const stdfs::path outside = elsewhere.path() / "keep.bin";
    WriteFile(outside, {1, 2, 3});
    // A leftover temporary path that is a link to a file in another folder.
    if (!testing::MakeSymlink(outside, scene.tmp())) {
        GTEST_SKIP() << "this system makes no symbolic links for the test";
    }
    RealFileSystem real;
    ASSERT_TRUE(scene.Commit(real).ok());
    EXPECT_EQ(ReadFile(outside), (Bytes{1, 2, 3}));
    // If the link had been put in place, the message file would now be a link; it must be a plain
    // file holding the new image.
    EXPECT_FALSE(stdfs::is_symlink(scene.pair.msg));
    EXPECT_TRUE(scene.HoldsNewPair());
    EXPECT_TRUE(scene.Clean());
}

TEST(EditCommit, AnExecutableThatCannotBeWrittenLeavesNoJournalOrTemporaryFile) {
    const Scene scene;
    RealFileSystem real;
    FaultInjectingFileSystem fs(real);
    // Opening the executable fails with EACCES, and the result must carry that code as its cause.
    fs.RefuseOpening(scene.pair.exe, EACCES);
    const CommitResult result = scene.Commit(fs);
    EXPECT_EQ(result.failure, CommitFailure::Executable);
    EXPECT_EQ(result.error.code, EACCES);
    EXPECT_TRUE(scene.HoldsOldPair());
    EXPECT_TRUE(scene.Clean());
    EXPECT_EQ(RecoverFromJournal(scene.pair.msg, real).outcome, RecoveryOutcome::NothingToDo);
}

// A full disk or quota at any write: the cause reaches the caller, the old pair stays.
TEST(EditCommit, AFullDiskOrQuotaAtAnyWriteIsReportedWithItsCause) {
    RealFileSystem real;
    for (const int error : {ENOSPC, store::kQuotaExceeded}) {
        bool succeeded = false;
        // Fails the nth write for growing nth until a run makes fewer than nth writes, in which
        // case no failure was injected.
        for (int nth = 1; !succeeded; ++nth) {
            SCOPED_TRACE(::testing::Message() << "error " << error << ", write " << nth);
            ASSERT_LT(nth, 50);
            const Scene scene;
            FaultInjectingFileSystem fs(real);
            fs.FailNth(FaultInjectingFileSystem::Operation::Write, nth, error);
            const CommitResult result = scene.Commit(fs);
            // Not failed means the commit made fewer than nth writes and ran undisturbed.
            succeeded = !fs.failed();
            if (succeeded) {
                EXPECT_TRUE(result.ok());
                EXPECT_GT(nth, 3);  // the temporary file, the journal and the table
                break;
            }
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error.code, error);
            // No write failure may leave the new pair in place; the commit must roll back to the
            // old pair with no leftovers.
            EXPECT_FALSE(result.newPairInPlace);
            EXPECT_TRUE(scene.HoldsOldPair());
            EXPECT_TRUE(scene.Clean());
        }
    }
}

}  // namespace
}  // namespace velmora::edit
