// Kills a length-changing apply at every file operation and at every file system call of its
// commit, and checks what the editor promises: the message file is there after every kill,
// and after the next load's recovery the two game files are exactly the old pair or exactly
// the new one.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/velmora.h"
#include "core/edit/commit.h"
#include "core/edit/journal.h"
#include "crash_scene.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"

extern char** environ;

namespace velmora::crash {
namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;

// Every call that can change a file or a folder; a kill before each of them is a kill right
// after the one before.
const std::vector<std::string> kChangingCalls = {
    "openat", "write",    "pwrite64",  "fsync",  "fdatasync", "close",
    "rename", "renameat", "renameat2", "unlink", "unlinkat",  "ftruncate",
};
// Far more calls of one kind than an apply makes: a loop that reaches it never ends otherwise.
constexpr int kMaxKillPoints = 2000;

enum class Ending { Finished, Killed, Failed };

// The child under strace, killed as it enters its n-th call of one kind.
Args UnderStrace(const std::string& call, int n, const Args& child) {
    Args args = {"strace", "-f", "-qq", "-o/dev/null", "-etrace=" + call};
    args.push_back("-einject=" + call + ":signal=SIGKILL:when=" + std::to_string(n));
    args.push_back("--");
    args.insert(args.end(), child.begin(), child.end());
    return args;
}

// LeakSanitizer cannot run under a tracer; the tracer's runs skip it.
std::vector<std::string> ChildEnvironment(bool traced) {
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind(asan, 0) == 0) {
            asan = entry + ":";
        } else {
            env.push_back(entry);
        }
    }
    env.push_back(traced ? asan + "detect_leaks=0" : asan.substr(0, asan.size() - 1));
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

Ending RunProcess(Args args, bool traced) {
    std::vector<std::string> env = ChildEnvironment(traced);
    const auto argv = Pointers(args);
    const auto envp = Pointers(env);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return Ending::Failed;
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == SIGKILL ? Ending::Killed : Ending::Failed;
    }
    return WEXITSTATUS(status) == 0 ? Ending::Finished : Ending::Failed;
}

enum class Apply { FormEdit, CopiedRun };
enum class Killer { AfterFileOperation, BeforeSystemCall };

struct Case {
    const char* name;
    Apply apply;
    Killer killer;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// How the kills ended once the next load had settled them.
struct Tally {
    int kills = 0;
    int journalsLeft = 0;
    int endedOld = 0;
    int endedNew = 0;
};

class CrashTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        WriteOldPair(root_.path() / "old");
        oldPair_ = ReadPair(root_.path() / "old");
        koreanMsg_ = testing::WriteKoreanPair(root_.path() / "korean").msg;
        ASSERT_EQ(RunProcess(ChildArgs(Fresh()), false), Ending::Finished);
        newPair_ = ReadPair(work_);
        ASSERT_NE(newPair_, oldPair_);
    }

    stdfs::path Fresh() {
        stdfs::remove_all(work_);
        stdfs::create_directories(work_);
        WritePair(work_, oldPair_);
        return work_;
    }

    Args ChildArgs(const stdfs::path& folder) const {
        if (GetParam().apply == Apply::FormEdit) {
            return {VELMORA_CRASH_CHILD, "edit", folder.string()};
        }
        return {VELMORA_CRASH_CHILD, "copy", folder.string(), koreanMsg_.string()};
    }

    // The next load: the form's own, or the recovery the copy commands run before it.
    void Recover() {
        if (GetParam().apply == Apply::FormEdit) {
            testing::ScriptedPlatform platform;
            app::velmora form(platform);
            form.Form_Load();
            form.txtSrc[0].Text = (work_ / testing::kDefaultExeName).u16string();
            form.txtSrc[1].Text = (work_ / testing::kMessageFileName).u16string();
            form.cmbOfs.Text = std::u16string(kStartOffsetText);
            form.cmdLoad_Click();
            EXPECT_EQ(form.lstBlock.ListCount(), store::kBlockCount) << "the load after the kill";
            return;
        }
        edit::RealFileSystem files;
        const auto outcome =
            edit::RecoverFromJournal(work_ / testing::kMessageFileName, files).outcome;
        EXPECT_NE(outcome, edit::RecoveryOutcome::Failed);
        EXPECT_NE(outcome, edit::RecoveryOutcome::Unrecognised);
    }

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
        Recover();
        const Pair found = ReadPair(work_);
        tally_.endedOld += found == oldPair_ ? 1 : 0;
        tally_.endedNew += found == newPair_ ? 1 : 0;
        EXPECT_TRUE(found == oldPair_ || found == newPair_) << "a mixed pair " << where;
        EXPECT_FALSE(stdfs::exists(edit::JournalPath(msg))) << "journal kept " << where;
        return !HasFailure();
    }

    void KillAfterEveryFileOperation() {
        for (int n = 1; n <= kMaxKillPoints; ++n) {
            Args args = ChildArgs(work_);
            args.push_back(std::to_string(n));
            if (!KillOnce(args, false, "after file operation " + std::to_string(n))) {
                return;
            }
        }
        ADD_FAILURE() << "the apply never finished";
    }

    void KillBeforeEverySystemCall() {
        for (const std::string& call : kChangingCalls) {
            for (int n = 1; n <= kMaxKillPoints; ++n) {
                const Args args = UnderStrace(call, n, ChildArgs(work_));
                if (!KillOnce(args, true, "before " + call + " #" + std::to_string(n))) {
                    break;
                }
            }
            ASSERT_FALSE(HasFailure()) << call;
        }
    }

    testing::TempDir root_;
    stdfs::path work_ = root_.path() / "work";
    stdfs::path koreanMsg_;
    Pair oldPair_;
    Pair newPair_;
    Tally tally_;
};

bool TracerWorks() {
    return RunProcess({"strace", "-f", "-qq", "-o/dev/null", "--", "true"}, true) ==
           Ending::Finished;
}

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
        Case{"CopiedRunBeforeSystemCall", Apply::CopiedRun, Killer::BeforeSystemCall}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::crash
