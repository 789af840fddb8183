// Kills a length-changing apply at every file operation and at every file system call of its
// commit, and checks what the editor promises: the message file is there after every kill,
// and after the next load's recovery the two game files are exactly the old pair or exactly
// the new one. Then kills that recovery too, at each of its own operations, and moves or
// copies the folder a kill left behind before loading it. The undo of a recorded length
// change is killed the same ways, and its history must stay readable.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "core/edit/commit.h"
#include "core/edit/journal.h"
#include "core/history/undo.h"
#include "crash_scene.h"
#include "support/fixtures.h"
#include "support/form_loading.h"
#include "support/po_text.h"
#include "support/scripted_platform.h"

namespace velmora::crash {
namespace {

namespace stdfs = std::filesystem;

// Far more calls of one kind than an apply makes: a loop that reaches it never ends otherwise.
constexpr int kMaxKillPoints = 2000;

enum class Apply { FormEdit, CopiedRun, CityList, PoImport, Undo };
enum class Killer { AfterFileOperation, BeforeSystemCall };

struct Case {
    const char* name;
    Apply apply;
    Killer killer;
};

const char* NameOf(Apply apply) {
    switch (apply) {
        case Apply::FormEdit:
            return "FormEdit";
        case Apply::CopiedRun:
            return "CopiedRun";
        case Apply::PoImport:
            return "PoImport";
        case Apply::Undo:
            return "Undo";
        case Apply::CityList:
            break;
    }
    return "CityList";
}

// Name the cases in test listings instead of their bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(Apply apply, std::ostream* out) {
    *out << NameOf(apply);
}

// How the kills ended once the next load had settled them.
struct Tally {
    int kills = 0;
    int journalsLeft = 0;
    int endedOld = 0;
    int endedNew = 0;
};

// The old pair, the new pair an unkilled apply makes of it, and a folder to kill in.
class CrashScene {
  protected:
    void MakePairs(Apply apply) {
        apply_ = apply;
        WriteOldPair(root_.path() / "old");
        if (apply == Apply::Undo) {
            // The undo starts from a recorded length change and its step.
            RecordedEdit(root_.path() / "old");
            extraFiles_ = HistoryFiles(root_.path() / "old");
        }
        oldPair_ = ReadPair(root_.path() / "old");
        koreanMsg_ = testing::WriteKoreanPair(root_.path() / "korean").msg;
        if (apply == Apply::CityList) {
            extraFiles_ = {{std::string(testing::kDefaultExeName) + "-b1.txt",
                            EditedCityList(root_.path() / "old")}};
        }
        if (apply == Apply::PoImport) {
            extraFiles_ = {
                {std::string(kCatalogueName), TranslatedCatalogue(root_.path() / "old")}};
        }
        ASSERT_EQ(RunProcess(ApplyArgs(Fresh()), false), Ending::Finished);
        newPair_ = ReadPair(work_);
        ASSERT_NE(newPair_, oldPair_);
    }

    stdfs::path Fresh() {
        stdfs::remove_all(work_);
        stdfs::create_directories(work_);
        WritePair(work_, oldPair_);
        for (const auto& [name, bytes] : extraFiles_) {
            stdfs::create_directories((work_ / name).parent_path());
            testing::WriteFile(work_ / name, bytes);
        }
        return work_;
    }

    // The city list of the pair in `folder` as extracted, with its first two cities swapped:
    // applying it rewrites the strings and the pointers.
    static store::Bytes EditedCityList(const stdfs::path& folder) {
        testing::ScriptedPlatform platform;
        app::MainForm form(platform);
        form.Form_Load();
        EXPECT_TRUE(LoadThroughForm(form, folder));
        form.mnuListEXE_Click(0);
        const stdfs::path text = folder / (std::string(testing::kDefaultExeName) + "-b1.txt");
        const store::Bytes bytes = testing::ReadFile(text);
        stdfs::remove(text);
        std::vector<store::Bytes> lines(1);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            lines.back().push_back(bytes[i]);
            if (bytes[i] == '\n') {
                lines.emplace_back();
            }
        }
        std::swap(lines.at(1), lines.at(2));
        store::Bytes edited;
        for (const store::Bytes& line : lines) {
            edited.insert(edited.end(), line.begin(), line.end());
        }
        return edited;
    }

    // The catalogue of the pair in `folder` as exported, with messages of three blocks
    // translated to other lengths.
    static store::Bytes TranslatedCatalogue(const stdfs::path& folder) {
        testing::ScriptedPlatform platform;
        app::MainForm form(platform);
        form.Form_Load();
        EXPECT_TRUE(LoadThroughForm(form, folder));
        const stdfs::path path = folder / kCatalogueName;
        platform.saveAnswers = {path.u16string()};
        form.mnuPoExport_Click();
        const store::Bytes bytes = testing::ReadFile(path);
        stdfs::remove(path);
        std::string po(bytes.begin(), bytes.end());
        for (const char* ctx : {"BLOCK02/MSG001", "BLOCK03/MSG002", "BLOCK09/MSG004"}) {
            testing::SetMsgstr(po, ctx, testing::Lengthened(po, ctx, "바다 건너"));
        }
        return store::Bytes(po.begin(), po.end());
    }

    Args ApplyArgs(const stdfs::path& folder) const {
        switch (apply_) {
            case Apply::FormEdit:
                return {VELMORA_CRASH_CHILD, "edit", folder.string()};
            case Apply::CityList:
                return {VELMORA_CRASH_CHILD, "list", folder.string()};
            case Apply::PoImport:
                return {VELMORA_CRASH_CHILD, "import", folder.string()};
            case Apply::Undo:
                return {VELMORA_CRASH_CHILD, "undo", folder.string()};
            case Apply::CopiedRun:
                break;
        }
        return {VELMORA_CRASH_CHILD, "copy", folder.string(), koreanMsg_.string()};
    }

    static Args WithKillAfter(Args args, int n) {
        args.push_back(std::to_string(n));
        return args;
    }

    // The next load: the form's own, or the recovery the copy commands run before it.
    void Recover(const stdfs::path& folder) {
        if (apply_ != Apply::CopiedRun) {
            testing::ScriptedPlatform platform;
            app::MainForm form(platform);
            form.Form_Load();
            EXPECT_TRUE(LoadThroughForm(form, folder)) << "the load after the kill";
            return;
        }
        store::RealFileSystem files;
        const auto outcome =
            edit::RecoverFromJournal(folder / testing::kMessageFileName, files).outcome;
        EXPECT_NE(outcome, edit::RecoveryOutcome::Failed);
        EXPECT_NE(outcome, edit::RecoveryOutcome::Unrecognised);
    }

    // After the next load: exactly the old or the new pair, and the journal settled.
    void ExpectSettled(const stdfs::path& folder, const std::string& where) {
        const Pair found = ReadPair(folder);
        tally_.endedOld += found == oldPair_ ? 1 : 0;
        tally_.endedNew += found == newPair_ ? 1 : 0;
        EXPECT_TRUE(found == oldPair_ || found == newPair_) << "a mixed pair " << where;
        EXPECT_FALSE(stdfs::exists(edit::JournalPath(folder / testing::kMessageFileName)))
            << "journal kept " << where;
        if (apply_ == Apply::Undo) {
            ExpectHistoryReadable(folder, found, where);
        }
    }

    // The history beside an undo's pair after the next load: no step damaged, and undoing
    // every step from the files found, without a warning, gives back the pair before the
    // recorded edit (the undo's new pair). A step recorded for an undo the kill stopped
    // before it wrote undoes to the same files.
    void ExpectHistoryReadable(const stdfs::path& folder, const Pair& found,
                               const std::string& where) {
        const history::Listing listing = history::ListSteps(folder / testing::kMessageFileName);
        EXPECT_TRUE(listing.damaged.empty()) << "a damaged step " << where;
        const history::UndoPlanResult planned =
            history::PlanUndo(listing, listing.steps.size(), {found.exe, found.msg});
        ASSERT_TRUE(planned.ok()) << where;
        EXPECT_FALSE(planned->filesChanged) << where;
        EXPECT_TRUE((Pair{planned->before.exe, planned->before.msg} == newPair_))
            << "undoing every step " << where;
    }

    // What an apply killed after each of its file operations left with a journal, each in a
    // folder of its own.
    std::vector<stdfs::path> KilledApplyStates() {
        std::vector<stdfs::path> states;
        for (int n = 1; n <= kMaxKillPoints; ++n) {
            Fresh();
            if (RunProcess(WithKillAfter(ApplyArgs(work_), n), false) != Ending::Killed) {
                return states;
            }
            if (stdfs::exists(edit::JournalPath(work_ / testing::kMessageFileName))) {
                states.push_back(root_.path() / ("state-" + std::to_string(n)));
                MirrorFolder(work_, states.back());
            }
        }
        ADD_FAILURE() << "the apply never finished";
        return states;
    }

    testing::TempDir root_;
    stdfs::path work_ = root_.path() / "work";
    stdfs::path koreanMsg_;
    Apply apply_ = Apply::FormEdit;
    std::vector<std::pair<std::string, store::Bytes>> extraFiles_;  // written with each pair
    Pair oldPair_;
    Pair newPair_;
    Tally tally_;
};

class CrashTest : public CrashScene, public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { MakePairs(GetParam().apply); }

    // Runs one killed apply on fresh files; false once the apply ran to its end unharmed.
    bool KillOnce(Args args, bool traced, const std::string& where) {
        Fresh();
        const Ending ending = RunProcess(std::move(args), traced);
        EXPECT_NE(ending, Ending::Failed) << where;
        const stdfs::path msg = work_ / testing::kMessageFileName;
        EXPECT_TRUE(stdfs::exists(msg)) << "no message file after a kill " << where;
        if (ending != Ending::Killed) {
            EXPECT_EQ(ReadPair(work_), newPair_) << where;
            return false;
        }
        ++tally_.kills;
        tally_.journalsLeft += stdfs::exists(edit::JournalPath(msg)) ? 1 : 0;
        Recover(work_);
        ExpectSettled(work_, where);
        return !HasFailure();
    }

    void KillAfterEveryFileOperation() {
        for (int n = 1; n <= kMaxKillPoints; ++n) {
            if (!KillOnce(WithKillAfter(ApplyArgs(work_), n), false,
                          "after file operation " + std::to_string(n))) {
                return;
            }
        }
        ADD_FAILURE() << "the apply never finished";
    }

    void KillBeforeEverySystemCall() {
        for (const std::string& call : kChangingCalls) {
            for (int n = 1; n <= kMaxKillPoints; ++n) {
                const Args args = UnderStrace(call, n, ApplyArgs(work_));
                if (!KillOnce(args, true, "before " + call + " #" + std::to_string(n))) {
                    break;
                }
            }
            ASSERT_FALSE(HasFailure()) << call;
        }
    }
};

TEST_P(CrashTest, KilledApplyLeavesTheOldOrTheNewPair) {
    if (GetParam().killer == Killer::AfterFileOperation) {
        KillAfterEveryFileOperation();
    } else {
        if (!TracerWorks()) {
            GTEST_SKIP() << "strace cannot trace processes here";
        }
        KillBeforeEverySystemCall();
    }
    RecordProperty("kills", tally_.kills);
    RecordProperty("journals_left", tally_.journalsLeft);
    RecordProperty("ended_old", tally_.endedOld);
    RecordProperty("ended_new", tally_.endedNew);
    // The kills reached into the commit: some left a journal, and both endings were seen.
    EXPECT_GT(tally_.journalsLeft, 0);
    EXPECT_GT(tally_.endedOld, 0);
    EXPECT_GT(tally_.endedNew, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Applies, CrashTest,
    ::testing::Values(
        Case{"FormEditAfterFileOperation", Apply::FormEdit, Killer::AfterFileOperation},
        Case{"FormEditBeforeSystemCall", Apply::FormEdit, Killer::BeforeSystemCall},
        Case{"CopiedRunAfterFileOperation", Apply::CopiedRun, Killer::AfterFileOperation},
        Case{"CopiedRunBeforeSystemCall", Apply::CopiedRun, Killer::BeforeSystemCall},
        Case{"CityListAfterFileOperation", Apply::CityList, Killer::AfterFileOperation},
        Case{"CityListBeforeSystemCall", Apply::CityList, Killer::BeforeSystemCall},
        Case{"PoImportAfterFileOperation", Apply::PoImport, Killer::AfterFileOperation},
        Case{"PoImportBeforeSystemCall", Apply::PoImport, Killer::BeforeSystemCall},
        Case{"UndoAfterFileOperation", Apply::Undo, Killer::AfterFileOperation},
        Case{"UndoBeforeSystemCall", Apply::Undo, Killer::BeforeSystemCall}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// The load that settles a killed apply, killed in turn after each of its own file
// operations; the load after that must still end with the old or the new pair. (Every file
// operation of the recovery goes through the file system the child kills in, so these kills
// reach each of them; under strace the same points would take minutes of reads.)
class RecoveryCrashTest : public CrashScene, public ::testing::TestWithParam<Apply> {
  protected:
    void SetUp() override { MakePairs(GetParam()); }

    // Kills the load of one state after each of its operations; counts the kills.
    int KillEveryLoadOf(const stdfs::path& state) {
        const Args load = {VELMORA_CRASH_CHILD, "load", work_.string()};
        for (int n = 1; n <= kMaxKillPoints; ++n) {
            const std::string where =
                state.filename().string() + ", load killed after operation " + std::to_string(n);
            MirrorFolder(state, work_);
            const Ending ending = RunProcess(WithKillAfter(load, n), false);
            EXPECT_NE(ending, Ending::Failed) << where;
            Recover(work_);
            ExpectSettled(work_, where);
            if (ending != Ending::Killed || HasFailure()) {
                return n - 1;
            }
        }
        ADD_FAILURE() << "the load never finished";
        return 0;
    }
};

TEST_P(RecoveryCrashTest, KilledRecoveryLeavesTheOldOrTheNewPairAtTheNextLoad) {
    const std::vector<stdfs::path> states = KilledApplyStates();
    ASSERT_FALSE(states.empty());
    int kills = 0;
    for (const stdfs::path& state : states) {
        kills += KillEveryLoadOf(state);
        ASSERT_FALSE(HasFailure()) << state.filename();
    }
    RecordProperty("states", static_cast<int>(states.size()));
    RecordProperty("recovery_kills", kills);
    EXPECT_GT(kills, 0);
    EXPECT_GT(tally_.endedOld, 0);
    if (GetParam() != Apply::CityList) {
        EXPECT_GT(tally_.endedNew, 0);  // a list apply cut off is always undone
    }
}

INSTANTIATE_TEST_SUITE_P(Applies, RecoveryCrashTest,
                         ::testing::Values(Apply::FormEdit, Apply::CityList, Apply::Undo),
                         [](const ::testing::TestParamInfo<Apply>& test) {
                             return std::string(NameOf(test.param));
                         });

// After a kill the whole game folder is moved, or copied and the copy loaded: the load
// settles the files it loads, and never touches the folder the copy came from.
class MovedFolderTest : public CrashScene, public ::testing::Test {
  protected:
    void SetUp() override { MakePairs(Apply::FormEdit); }
};

TEST_F(MovedFolderTest, KilledApplyInAMovedOrCopiedFolderIsSettledWhereItIsLoaded) {
    const std::vector<stdfs::path> states = KilledApplyStates();
    ASSERT_FALSE(states.empty());
    for (const stdfs::path& state : states) {
        SCOPED_TRACE(state.filename().string());
        const stdfs::path moved = root_.path() / "moved" / "게임";
        stdfs::create_directories(moved.parent_path());
        MirrorFolder(state, work_);
        stdfs::rename(work_, moved);
        Recover(moved);
        ExpectSettled(moved, "in the moved folder");
        stdfs::remove_all(moved);

        MirrorFolder(state, work_);
        const auto original = FilesIn(work_);
        const stdfs::path copy = root_.path() / "copy";
        MirrorFolder(work_, copy);
        Recover(copy);
        ExpectSettled(copy, "in the copy");
        EXPECT_EQ(FilesIn(work_), original) << "the load of the copy touched the original";
        Recover(work_);
        ExpectSettled(work_, "in the original after the copy");
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(tally_.endedOld, 0);
    EXPECT_GT(tally_.endedNew, 0);
}

// Each state a journal can be found in, as the next load meets it: whether the load goes on,
// the exact message it shows, and what becomes of the files.
class JournalStateTest : public CrashScene, public ::testing::Test {
  protected:
    void SetUp() override { MakePairs(Apply::FormEdit); }

    // A killed apply's state: with the temporary file still there (the executable holds the
    // new table, the message file is the old one), or after the rename (the new message file).
    stdfs::path StateWith(bool renamed) {
        for (const stdfs::path& state : KilledApplyStates()) {
            const stdfs::path msg = state / testing::kMessageFileName;
            const bool tmp = stdfs::exists(edit::TempPath(msg));
            const Pair pair = ReadPair(state);
            if (renamed ? pair.msg == newPair_.msg
                        : tmp && pair.msg == oldPair_.msg && pair.exe == newPair_.exe) {
                return state;
            }
        }
        ADD_FAILURE() << "no kill left that state";
        return {};
    }
};

enum class Files { Unchanged, OldPair, NewPair };

TEST_F(JournalStateTest, TheLoadSaysWhatItFoundAndDidForEachJournalState) {
    const stdfs::path withTmp = StateWith(false);
    const stdfs::path renamed = StateWith(true);
    ASSERT_FALSE(withTmp.empty() || renamed.empty());
    const stdfs::path msg = work_ / testing::kMessageFileName;
    const std::u16string journal = edit::JournalPath(msg).u16string();
    const auto changeJournal = [](auto change) {
        return [change](const stdfs::path& folder) {
            const stdfs::path path = edit::JournalPath(folder / testing::kMessageFileName);
            testing::WriteFile(path, change(testing::ReadFile(path)));
        };
    };
    const std::u16string damaged =
        u"지난번 저장의 기록 파일이 손상되어 아무 파일도 바꾸거나 지우지 않았습니다.\r\n디스크에 "
        u"오류가 없는지 검사하고, 두 파일이 서로 맞는지 백업과 비교해 확인한 뒤 기록 파일을 "
        u"지우세요. 같은 이름의 .tmp 파일에는 저장하려던 메세지파일이 있을 수 있습니다.\r\n" +
        journal;
    struct Row {
        const char* name;
        stdfs::path state;  // empty: the old pair alone
        std::function<void(const stdfs::path&)> change;
        bool loads;
        std::vector<std::u16string> boxes;
        Files files;
    };
    const std::vector<Row> rows = {
        {"no journal", {}, [](const stdfs::path&) {}, true, {}, Files::Unchanged},
        {"journal with the temporary file",
         withTmp,
         [](const stdfs::path&) {},
         true,
         {u"지난번 저장이 끝나지 못하고 중단되어, 두 파일을 저장하기 전 상태로 맞추었습니다."},
         Files::OldPair},
        {"journal after the message file was replaced",
         renamed,
         [](const stdfs::path&) {},
         true,
         {u"지난번 저장이 중단되었으나 메세지파일은 저장되어 있어, 실행파일을 그에 "
          u"맞추었습니다."},
         Files::NewPair},
        {"torn journal",
         withTmp,
         changeJournal([](store::Bytes b) {
             b.resize(b.size() / 2);
             return b;
         }),
         false,
         {damaged},
         Files::Unchanged},
        {"empty journal",
         withTmp,
         changeJournal([](store::Bytes) { return store::Bytes(); }),
         false,
         {damaged},
         Files::Unchanged},
        {"journal with one flipped byte",
         withTmp,
         changeJournal([](store::Bytes b) {
             b[b.size() / 3] ^= 0x04;
             return b;
         }),
         false,
         {damaged},
         Files::Unchanged},
        {"message file neither the old nor the new one",
         withTmp,
         [](const stdfs::path& folder) {
             store::Bytes bytes = testing::ReadFile(folder / testing::kMessageFileName);
             bytes.push_back(0);
             testing::WriteFile(folder / testing::kMessageFileName, bytes);
         },
         false,
         {u"지난번 저장이 중단된 기록이 있으나, 메세지파일이 저장 전과도 저장 후와도 "
          u"다릅니다.\r\n두 파일을 확인한 뒤 기록 파일을 지우세요.\r\n" +
          journal},
         Files::Unchanged},
        {"executable neither the old nor the new one",
         withTmp,
         [](const stdfs::path& folder) {
             store::Bytes bytes = testing::ReadFile(folder / testing::kDefaultExeName);
             bytes[16] ^= 0x01;
             testing::WriteFile(folder / testing::kDefaultExeName, bytes);
         },
         false,
         {u"지난번 저장이 중단된 기록이 있으나, 실행파일이 저장 전과도 저장 후와도 다릅니다. "
          u"아무 파일도 바꾸지 않았습니다.\r\n" +
          (work_ / testing::kDefaultExeName).u16string() +
          u"\r\n기록을 남긴 실행파일을 그 자리에 두고 다시 불러오거나, 두 파일을 확인한 뒤 "
          u"기록 파일을 지우세요.\r\n" +
          journal},
         Files::Unchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.state.empty()) {
            Fresh();
        } else {
            MirrorFolder(row.state, work_);
        }
        row.change(work_);
        const auto before = FilesIn(work_);
        testing::ScriptedPlatform platform;
        app::MainForm form(platform);
        form.Form_Load();
        EXPECT_EQ(LoadThroughForm(form, work_), row.loads);
        EXPECT_EQ(platform.BoxTexts(), row.boxes);
        switch (row.files) {
            case Files::Unchanged:
                EXPECT_EQ(FilesIn(work_), before);
                break;
            case Files::OldPair:
            case Files::NewPair: {
                EXPECT_EQ(ReadPair(work_), row.files == Files::OldPair ? oldPair_ : newPair_);
                // Besides the pair, only the change history's step of the interrupted write,
                // and the writers' lock file the settling took its lock on.
                const auto files = FilesIn(work_);
                EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                        [](const auto& file) {
                                            return !file.first.starts_with("MESSAGE.DX.history/") &&
                                                   file.first != "MESSAGE.DX.lock";
                                        }),
                          2)
                    << "journal or temporary file left";
                break;
            }
        }
    }
}

// The folder was copied without its executable, and the copy's message file loaded with the
// original's executable: the load names the executable it expects beside the journal, and
// writes into neither folder.
TEST_F(JournalStateTest, AJournalWhoseExecutableIsMissingNamesItAndTouchesNoOtherFolder) {
    const stdfs::path state = StateWith(false);
    ASSERT_FALSE(state.empty());
    const stdfs::path copy = root_.path() / "copy";
    MirrorFolder(state, copy);
    stdfs::remove(copy / testing::kDefaultExeName);
    const auto original = FilesIn(state);
    const auto copied = FilesIn(copy);

    testing::ScriptedPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    testing::LoadIntoForm(
        form, {state / testing::kDefaultExeName, copy / testing::kMessageFileName, kStartOffset});

    const std::u16string expected =
        u"지난번 저장이 중단된 기록이 있으나, 기록이 가리키는 파일이 없습니다. 아무 파일도 "
        u"바꾸지 않았습니다.\r\n" +
        (copy / testing::kDefaultExeName).u16string() +
        u"\r\n그 파일을 이 자리에 두고 다시 불러오면 마무리됩니다. 그 파일이 없다면 두 파일을 "
        u"확인한 뒤 기록 파일을 지우세요.\r\n" +
        edit::JournalPath(copy / testing::kMessageFileName).u16string();
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::u16string>{expected});
    EXPECT_EQ(form.lstBlock.ListCount(), 0);
    EXPECT_EQ(FilesIn(state), original);
    EXPECT_EQ(FilesIn(copy), copied);
}

// A city list apply cut off after it began to write the executable: the load puts the
// executable's old bytes back and says so.
class ListJournalTest : public CrashScene, public ::testing::Test {
  protected:
    void SetUp() override { MakePairs(Apply::CityList); }
};

TEST_F(ListJournalTest, TheLoadUndoesAListApplyCutOffInTheExecutable) {
    int undone = 0;
    for (const stdfs::path& state : KilledApplyStates()) {
        if (ReadPair(state).exe == oldPair_.exe) {
            continue;
        }
        SCOPED_TRACE(state.filename().string());
        MirrorFolder(state, work_);
        testing::ScriptedPlatform platform;
        app::MainForm form(platform);
        form.Form_Load();
        EXPECT_TRUE(LoadThroughForm(form, work_));
        EXPECT_EQ(platform.BoxTexts(),
                  std::vector<std::u16string>{
                      u"지난번 실행파일 목록 적용이 끝나지 못하고 중단되어, 실행파일을 적용하기 "
                      u"전 상태로 되돌렸습니다."});
        EXPECT_EQ(ReadPair(work_), oldPair_);
        EXPECT_FALSE(stdfs::exists(edit::JournalPath(work_ / testing::kMessageFileName)));
        ++undone;
    }
    EXPECT_GT(undone, 0) << "no kill came while the executable was written";
}

// velmora-cli's import, killed before each call that changes a file, after an earlier import:
// the next load settles what the kill left, and one undo then always undoes the last change
// that really happened: the killed import when it got into the files, else the earlier one.
class CliImportCrashTest : public ::testing::Test {
  protected:
    Ending Cli(const Args& command, const stdfs::path& folder) {
        Args args = {VELMORA_CLI_PATH};
        args.insert(args.end(), command.begin(), command.end());
        args.insert(args.begin() + 2, {(folder / testing::kDefaultExeName).string(),
                                       (folder / testing::kMessageFileName).string()});
        return RunProcess(args, false);
    }
    Args ImportArgs(const stdfs::path& folder, const std::string& po) {
        return {VELMORA_CLI_PATH, "import", (folder / testing::kDefaultExeName).string(),
                (folder / testing::kMessageFileName).string(), (folder / po).string()};
    }
    // A catalogue of the pair in `folder` with one message lengthened.
    void WriteCatalogue(const stdfs::path& folder, const std::string& ctx,
                        const std::string& name) {
        ASSERT_EQ(Cli({"export", "-o", (folder / "base.po").string()}, folder), Ending::Finished);
        const store::Bytes bytes = testing::ReadFile(folder / "base.po");
        std::string po(bytes.begin(), bytes.end());
        testing::SetMsgstr(po, ctx, testing::Lengthened(po, ctx, "바다 건너"));
        testing::WriteFile(folder / name, store::Bytes(po.begin(), po.end()));
    }

    testing::TempDir root_;
};

TEST_F(CliImportCrashTest, AfterAKilledImportOneUndoUndoesTheLastChangeThatHappened) {
    if (!TracerWorks()) {
        GTEST_SKIP() << "strace cannot trace processes here";
    }
    const stdfs::path base = root_.path() / "base";
    const stdfs::path work = root_.path() / "work";
    WriteOldPair(base);
    const Pair original = ReadPair(base);
    WriteCatalogue(base, "BLOCK02/MSG001", "first.po");
    WriteCatalogue(base, "BLOCK03/MSG002", "second.po");
    ASSERT_EQ(RunProcess(ImportArgs(base, "first.po"), false), Ending::Finished);
    const Pair first = ReadPair(base);
    MirrorFolder(base, work);
    ASSERT_EQ(RunProcess(ImportArgs(work, "second.po"), false), Ending::Finished);
    const Pair second = ReadPair(work);
    ASSERT_NE(first, original);
    ASSERT_NE(second, first);

    Tally tally;
    for (const std::string& call : kChangingCalls) {
        for (int n = 1; n <= kMaxKillPoints; ++n) {
            const std::string where = "killed before " + call + " #" + std::to_string(n);
            MirrorFolder(base, work);
            const Ending ending =
                RunProcess(UnderStrace(call, n, ImportArgs(work, "second.po")), true);
            if (ending == Ending::Finished) {
                break;
            }
            ASSERT_EQ(ending, Ending::Killed) << where;
            ++tally.kills;
            // The next load, then one undo.
            ASSERT_EQ(Cli({"info"}, work), Ending::Finished) << where;
            const Pair found = ReadPair(work);
            ASSERT_TRUE(found == first || found == second) << "a mixed pair " << where;
            tally.endedOld += found == first ? 1 : 0;
            tally.endedNew += found == second ? 1 : 0;
            ASSERT_EQ(Cli({"undo"}, work), Ending::Finished) << where;
            EXPECT_TRUE(ReadPair(work) == (found == second ? first : original))
                << "the undo did not undo the last change that happened, " << where;
            ASSERT_FALSE(HasFailure());
        }
    }
    RecordProperty("kills", tally.kills);
    EXPECT_GT(tally.endedOld, 0);
    EXPECT_GT(tally.endedNew, 0);
}

}  // namespace
}  // namespace velmora::crash
