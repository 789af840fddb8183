/*
 * Sets the scene for the crash tests: writes a small PK game pair into a folder, reads it back and
 * parses its block table, records and commits one edit so a change history exists, and runs the
 * child process, optionally under strace with SIGKILL injected on the n-th call of one system
 * call. RunProcess tells whether the child finished, was killed by SIGKILL or failed. FilesIn and
 * MirrorFolder snapshot and restore folders, so runs can start from the same files and their
 * results can be compared.
 */
#include "crash_scene.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "core/edit/commit.h"
#include "core/history/history.h"
#include "support/form_loading.h"

extern char** environ;

namespace velmora::crash {

namespace stdfs = std::filesystem;

// System call names as strace spells them, for the call that UnderStrace traces and kills on.
const std::vector<std::string> kChangingCalls = {
    "openat", "write",    "pwrite64",  "fsync",  "fdatasync", "close",
    "rename", "renameat", "renameat2", "unlink", "unlinkat",  "ftruncate",
    "mkdir",  "mkdirat",  "link",      "linkat", "rmdir",
};

testing::GamePair WriteOldPair(const stdfs::path& folder) {
    testing::PkOptions options;
    options.startOffset = kStartOffset;
    options.counts = {4, 5, 6, 4, 4, 5, 4, 4, 6, 4, 4, 5};
    return testing::WritePkPair(folder, options);
}

Pair ReadPair(const stdfs::path& folder) {
    return {testing::ReadFile(folder / testing::kDefaultExeName),
            testing::ReadFile(folder / testing::kMessageFileName)};
}

void WritePair(const stdfs::path& folder, const Pair& pair) {
    testing::WriteFile(folder / testing::kDefaultExeName, pair.exe);
    testing::WriteFile(folder / testing::kMessageFileName, pair.msg);
}

// subspan does no bounds check, so the executable must hold at least kStartOffset + kTableBytes
// bytes.
store::BlockTable TableOf(store::ByteSpan exe) {
    return store::ParseBlockTable(
        exe.subspan(static_cast<std::size_t>(kStartOffset), store::kTableBytes));
}

void RecordedEdit(const stdfs::path& folder) {
    const Pair old = ReadPair(folder);
    const store::BlockTable table = TableOf(old.exe);
    store::Bytes text = testing::Cp949("가나다 바다 건너");
    text.insert(text.end(), {0x05, 0x05, 0x05});
    const edit::RewriteResult rewrite =
        edit::RewriteBlock(old.msg, table, false, kEditedBlock, kEditedMessage, text);
    const stdfs::path msg = folder / testing::kMessageFileName;
    store::RealFileSystem files;
    // The change is recorded in the history before the commit touches the game files; && stops at
    // the first failure, and any failure throws.
    const bool done =
        rewrite.ok() &&
        history::Record(msg,
                        history::RewriteChange(u"BLOCK03/MSG002 편집", old.exe, old.msg,
                                               kStartOffset, rewrite->table, rewrite->image),
                        files) &&
        edit::CommitRewrite({folder / testing::kDefaultExeName, msg, kStartOffset}, table,
                            rewrite->table, old.msg, rewrite->image, files)
            .ok();
    if (!done) {
        throw std::runtime_error("the recorded edit failed");
    }
}

std::vector<std::pair<std::string, store::Bytes>> HistoryFiles(const stdfs::path& folder) {
    const stdfs::path history = history::HistoryFolder(folder / testing::kMessageFileName);
    auto files = FilesIn(history);
    for (auto& file : files) {
        file.first = (history.filename() / file.first).string();
    }
    return files;
}

edit::RewriteResult CopyRun(store::ByteSpan target, const store::BlockTable& table,
                            store::ByteSpan koreanSource) {
    return edit::CopyMsgRange(target, table, koreanSource, 2, 1, 3, kEditedBlock, kEditedMessage);
}

bool LoadThroughForm(app::MainForm& form, const stdfs::path& folder) {
    testing::LoadIntoForm(form, {folder / testing::kDefaultExeName,
                                 folder / testing::kMessageFileName, kStartOffset});
    // A load counts as done when the block list holds all kBlockCount blocks.
    return form.lstBlock.ListCount() == store::kBlockCount;
}

namespace {

// LeakSanitizer cannot run under a tracer; the tracer's runs skip it.
std::vector<std::string> ChildEnvironment(bool traced) {
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // An existing ASAN_OPTIONS entry is pulled out and re-added last: with
        // ASAN_OPTIONS=halt_on_error=1 a traced child gets
        // ASAN_OPTIONS=halt_on_error=1:detect_leaks=0, and an untraced one gets the entry back as
        // it was, once the added ':' is cut off.
        if (entry.rfind(asan, 0) == 0) {
            asan = entry + ":";
        } else {
            env.push_back(entry);
        }
    }
    env.push_back(traced ? asan + "detect_leaks=0" : asan.substr(0, asan.size() - 1));
    return env;
}

// Points into each string's buffer and ends with nullptr, as exec needs; strings must outlive the
// result and must not be resized meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Args UnderStrace(const std::string& call, int n, const Args& child) {
    // -f follows forks, -qq and -o/dev/null silence strace, -e trace limits tracing to call, and
    // -e inject sends SIGKILL on its n-th invocation.
    Args args = {"strace", "-f", "-qq", "-o/dev/null", "-etrace=" + call};
    args.push_back("-einject=" + call + ":signal=SIGKILL:when=" + std::to_string(n));
    args.push_back("--");
    args.insert(args.end(), child.begin(), child.end());
    return args;
}

Ending RunProcess(Args args, bool traced) {
    std::vector<std::string> env = ChildEnvironment(traced);
    const auto argv = Pointers(args);
    const auto envp = Pointers(env);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // In the child, stdout goes to /dev/null while stderr stays; if exec fails, exit code 127
        // reads as Failed.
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
        // Only SIGKILL counts as Killed, the signal used both by the injection and by kill-after;
        // any other signal is Failed.
        return WTERMSIG(status) == SIGKILL ? Ending::Killed : Ending::Failed;
    }
    // Exit 0 is Finished; the child's 3 for not applied, 2 for usage, or 127 after a failed exec
    // all read as Failed.
    return WEXITSTATUS(status) == 0 ? Ending::Finished : Ending::Failed;
}

bool TracerWorks() {
    return RunProcess({"strace", "-f", "-qq", "-o/dev/null", "--", "true"}, true) ==
           Ending::Finished;
}

std::vector<std::pair<std::string, store::Bytes>> FilesIn(const stdfs::path& folder) {
    std::vector<std::pair<std::string, store::Bytes>> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.emplace_back(stdfs::relative(entry.path(), folder).string(),
                               testing::ReadFile(entry.path()));
        }
    }
    // Sorting by relative path lets two snapshots compare equal whatever order the directory walk
    // took.
    std::sort(files.begin(), files.end());
    return files;
}

void MirrorFolder(const stdfs::path& from, const stdfs::path& to) {
    // Removing the target first means no file from an earlier run stays beside the copied ones.
    stdfs::remove_all(to);
    stdfs::copy(from, to, stdfs::copy_options::recursive);
}

}  // namespace velmora::crash
