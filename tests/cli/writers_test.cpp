// Writers side by side, run as users run them: two velmora-cli imports started together on the
// same pair (one slowed, at several timings), a writer holding the lock, and the pairs the
// window refuses given to every command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/main_form.h"
#include "cli/cli_runner.h"
#include "core/codec/unicode_text.h"
#include "core/store/file_system.h"
#include "core/store/write_lock.h"
#include "support/fixtures.h"
#include "support/form_loading.h"
#include "support/po_text.h"
#include "support/scripted_platform.h"

namespace velmora::testing {
namespace {

namespace stdfs = std::filesystem;

struct Files {
    Bytes exe, msg;
    friend bool operator==(const Files&, const Files&) = default;
};

PkOptions SmallPk() {
    PkOptions options;
    options.counts.fill(3);
    return options;
}

bool StraceWorks() {
    return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

// The sanitizers' options for a program run under strace: LeakSanitizer cannot work under a
// tracer and would fail the program at its end, so a sanitizer build's traced writer skips the
// leak check (its untraced runs keep it). Other builds ignore the variable.
std::string LeakCheckOffUnderTracer() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string set = "ASAN_OPTIONS=";
    if (options != nullptr && *options != '\0') {
        set += std::string(options) + ":";
    }
    return set + "detect_leaks=0";
}

// One import of a catalogue that lengthens one message, as a user starts it in a shell of
// their own.
struct Writer {
    std::string ctx;
    std::string text;  // the message's text once imported
    int slowFsyncMicroseconds = 0;
    int startsAfterMilliseconds = 0;
    RunResult result;
    bool Reported() const {
        return result.status == 0 && result.out.find("작업이 완료되었습니다.") != std::string::npos;
    }
};

class TwoWritersTest : public ::testing::Test {
  protected:
    void Prepare() {
        pair_ = WritePkPair(dir_.path(), SmallPk());
        original_ = OnDisk();
        const RunResult exported = RunCli(Game("export", {"-o", "base.po"}), dir_.path());
        ASSERT_EQ(exported.status, 0) << exported.err;
        base_ = ReadText(dir_.path() / "base.po");
    }
    std::vector<std::string> Game(const std::string& command, std::vector<std::string> more) const {
        std::vector<std::string> args = {command, pair_.exe.string(), pair_.msg.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    Files OnDisk() const { return {ReadFile(pair_.exe), ReadFile(pair_.msg)}; }

    // The catalogue of the writer, in a folder of its own where it runs.
    void Start(Writer& writer, const std::string& name) {
        const stdfs::path home = dir_.path() / name;
        stdfs::create_directories(home);
        std::string po = base_;
        writer.text = Lengthened(po, writer.ctx, name == "a" ? "바다 건너" : "산 넘어");
        SetMsgstr(po, writer.ctx, writer.text);
        WriteText(home / "in.po", po);
        std::vector<std::string> args = Game("import", {(home / "in.po").string()});
        std::string program = VELMORA_CLI_PATH;
        if (writer.slowFsyncMicroseconds > 0) {
            args.insert(args.begin(),
                        {"-f", "-qq", "-o", "/dev/null", "-E", LeakCheckOffUnderTracer(), "-e",
                         "trace=fsync", "-e",
                         "inject=fsync:delay_enter=" + std::to_string(writer.slowFsyncMicroseconds),
                         program});
            program = "strace";
        }
        threads_.emplace_back([&writer, program, args, home] {
            std::this_thread::sleep_for(std::chrono::milliseconds(writer.startsAfterMilliseconds));
            writer.result = RunTool(program, args, home);
        });
    }
    void Finish() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

    // The message's text in the game now, as an export gives it.
    std::string TextOf(const std::string& ctx) const {
        const RunResult exported = RunCli(Game("export", {"-o", "now.po"}), dir_.path());
        EXPECT_EQ(exported.status, 0) << exported.err;
        return MsgidOf(ReadText(dir_.path() / "now.po"), ctx);
    }

    TempDir dir_;
    GamePair pair_{};
    Files original_;
    std::string base_;
    std::vector<std::thread> threads_;
};

// While a writer runs without slowed flushes, the other waits for it as long as it takes: both
// imports then go through one after the other, however busy the machine is. The slowed runs
// keep the usual wait, so that a writer may give up with its cause.
class LockWaitForUnslowedWriters {
  public:
    explicit LockWaitForUnslowedWriters(bool slowed) {
        if (!slowed) {
            SetEnvironment("VELMORA_LOCK_WAIT_MS", "60000");
        }
    }
    ~LockWaitForUnslowedWriters() { UnsetEnvironment("VELMORA_LOCK_WAIT_MS"); }
    LockWaitForUnslowedWriters(const LockWaitForUnslowedWriters&) = delete;
    LockWaitForUnslowedWriters& operator=(const LockWaitForUnslowedWriters&) = delete;
};

// Whatever the timing, the pair loads afterwards, each import's change is wholly in or wholly
// out as it reported, and undoing as many steps as imports succeeded gives back every byte.
TEST_F(TwoWritersTest, EachImportIsWhollyInOrOutAsItSaidAndUndoGivesBackEveryByte) {
    struct Timing {
        int slowFsyncMicroseconds;  // the first writer's every flush
        int secondStartsAfterMilliseconds;
    };
    const bool traced = StraceWorks();
    std::vector<Timing> timings = {{0, 0}, {0, 3}, {0, 10}};
    if (traced) {
        timings.insert(timings.end(),
                       {{20000, 0}, {20000, 40}, {120000, 0}, {120000, 150}, {400000, 100}});
    }
    int reportedBoth = 0;
    int reportedOne = 0;
    for (const Timing& timing : timings) {
        SCOPED_TRACE(::testing::Message()
                     << "first writer's flushes slowed by " << timing.slowFsyncMicroseconds
                     << " µs, second starting after " << timing.secondStartsAfterMilliseconds
                     << " ms");
        stdfs::remove_all(dir_.path() / "a");
        stdfs::remove_all(dir_.path() / "b");
        for (const auto& entry : stdfs::directory_iterator(dir_.path())) {
            stdfs::remove_all(entry.path());
        }
        Prepare();
        Writer a{"BLOCK03/MSG002", {}, timing.slowFsyncMicroseconds, 0, {}};
        Writer b{"BLOCK07/MSG001", {}, 0, timing.secondStartsAfterMilliseconds, {}};
        {
            const LockWaitForUnslowedWriters wait(timing.slowFsyncMicroseconds > 0);
            Start(a, "a");
            Start(b, "b");
            Finish();
        }

        const RunResult info = RunCli(Game("info", {}), dir_.path());
        ASSERT_EQ(info.status, 0) << "the pair no longer loads: " << info.err;
        int succeeded = 0;
        for (const Writer* writer : {&a, &b}) {
            SCOPED_TRACE(writer->ctx);
            const std::string now = TextOf(writer->ctx);
            if (writer->Reported()) {
                ++succeeded;
                EXPECT_EQ(now, writer->text) << "reported done, but not in the game";
            } else {
                EXPECT_TRUE(writer->result.status == 1 || writer->result.status == 2)
                    << writer->result.status << writer->result.err;
                EXPECT_EQ(now, MsgidOf(base_, writer->ctx)) << "refused, but in the game";
                EXPECT_FALSE(writer->result.err.empty());
            }
        }
        reportedBoth += succeeded == 2 ? 1 : 0;
        reportedOne += succeeded == 1 ? 1 : 0;
        if (succeeded > 0) {
            const RunResult undo =
                RunCli(Game("undo", {"--steps", std::to_string(succeeded)}), dir_.path());
            ASSERT_EQ(undo.status, 0) << undo.err;
        }
        EXPECT_TRUE(OnDisk() == original_) << "undo did not give back the original bytes";
        ASSERT_FALSE(HasFailure());
    }
    RecordProperty("both_done", reportedBoth);
    RecordProperty("one_done", reportedOne);
    EXPECT_GT(reportedBoth, 0);
}

// A writer holding the lock (another window or command at work): the import waits a short
// while, then writes nothing and says why, naming the lock file.
TEST_F(TwoWritersTest, AnImportWhileAnotherWriterHoldsTheLockWaitsThenRefusesWithTheCause) {
    Prepare();
    std::string po = base_;
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "바다"));
    WriteText(dir_.path() / "in.po", po);
    store::RealFileSystem files;
    const store::WriteLock other(files, pair_.msg);
    ASSERT_TRUE(other.held());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = RunCli(Game("import", {"in.po"}), dir_.path());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 "
                              "바뀌지 않았습니다.\n" +
                              store::LockPath(pair_.msg).string() +
                              "\n다른 프로그램이 이 파일을 쓰고 있습니다."),
              std::string::npos)
        << result.err;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::milliseconds(10000));
    EXPECT_TRUE(OnDisk() == original_);
    EXPECT_FALSE(stdfs::exists(pair_.msg.string() + ".history/000001"));
}

TEST_F(TwoWritersTest, AZeroStepUndoIsRefusedInKorean) {
    Prepare();
    const RunResult result = RunCli(Game("undo", {"--steps", "0"}), dir_.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("1 이상의 정수를 적으세요 (받은 값: 0)"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("not in range"), std::string::npos) << result.err;
}

// ---- the same refusals in the window and on the command line

// The window's message when it loads the pair.
std::string WindowRefusal(const stdfs::path& exe, const stdfs::path& msg, std::int32_t offset) {
    ScriptedPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    LoadIntoForm(form, {exe, msg, offset});
    const auto boxes = platform.BoxTexts();
    EXPECT_EQ(form.lstBlock.ListCount(), 0) << "the window loaded it";
    std::string text = boxes.empty() ? std::string() : codec::Utf8Of(boxes.back());
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

TEST(SameRefusals, EveryCommandRefusesWhatTheWindowRefusesWithItsWords) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const stdfs::path&)> make;  // spoils the good pair in the folder
        std::int32_t offset = kPkStartOffsetA;
        std::string cause;  // what the command line adds after the window's words
    };
    const std::vector<Case> cases = {
        {"no executable", [](const stdfs::path& f) { stdfs::remove(f / kDefaultExeName); },
         kPkStartOffsetA, "그런 파일이 없습니다."},
        {"the message file is a folder",
         [](const stdfs::path& f) {
             stdfs::remove(f / kMessageFileName);
             stdfs::create_directory(f / kMessageFileName);
         },
         kPkStartOffsetA, "파일이 아니라 폴더입니다."},
        {"the start offset past the executable's end", [](const stdfs::path&) {},
         store::kKoreanStartOffset, "에 메세지 블록 테이블(48바이트)이 들어갈 자리가 없습니다."},
        {"a Korean executable with the PK start offset",
         [](const stdfs::path& f) {
             const GamePair korean = WriteKoreanPair(f / "korean");
             stdfs::copy_file(korean.exe, f / kDefaultExeName,
                              stdfs::copy_options::overwrite_existing);
         },
         kPkStartOffsetA, "9264892(한글판)에서 메세지 블록 테이블이 맞습니다"},
        {"a block start in the table where no block begins",
         [](const stdfs::path& f) {
             Bytes exe = ReadFile(f / kDefaultExeName);
             const std::size_t entry = static_cast<std::size_t>(kPkStartOffsetA) + 4 * 4;
             store::PutInt32(exe, entry, store::Int32At(exe, static_cast<std::int64_t>(entry)) + 6);
             WriteFile(f / kDefaultExeName, exe);
         },
         kPkStartOffsetA, ""},
        {"a message file above 16 MB",
         [](const stdfs::path& f) {
             stdfs::resize_file(f / kMessageFileName, store::kMaxMessageFileBytes + 1);
         },
         kPkStartOffsetA, ""},
        {"a damaged journal",
         [](const stdfs::path& f) {
             WriteFile(f / (std::string(kMessageFileName) + ".journal"), {1, 2, 3});
         },
         kPkStartOffsetA, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const stdfs::path folder = dir.path() / c.name;
        stdfs::create_directories(folder);
        const GamePair pair = WritePkPair(folder);
        c.make(folder);
        const std::string window = WindowRefusal(pair.exe, pair.msg, c.offset);
        ASSERT_FALSE(window.empty());
        for (const char* command : {"info", "export", "import", "undo"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args = {command, pair.exe.string(), pair.msg.string(),
                                             "--start-offset", std::to_string(c.offset)};
            if (std::string(command) == "export") {
                args.insert(args.end(), {"-o", (folder / "out.po").string()});
            }
            if (std::string(command) == "import") {
                WriteText(folder / "in.po", "");
                args.push_back((folder / "in.po").string());
            }
            const RunResult result = RunCli(args, folder);
            EXPECT_EQ(result.status, 2) << result.err;
            EXPECT_EQ(result.err.rfind(window + "\n", 0), 0u)
                << "window: " << window << "\ncommand line: " << result.err;
            EXPECT_NE(result.err.find(c.cause), std::string::npos) << result.err;
        }
    }
}

}  // namespace
}  // namespace velmora::testing
