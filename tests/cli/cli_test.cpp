// velmora-cli run as a user runs it: the real binary on real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>

#include "cli/cli_runner.h"
#include "support/fixtures.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

// A small PK pair: three messages a block.
PkOptions SmallPk() {
    // Every block gets three messages. With the twelve blocks the tests name, that makes the 36
    // messages that the import summaries count.
    PkOptions options;
    options.counts.fill(3);
    return options;
}

// Each test gets a new temporary folder with a small PK pair written by SetUp. The helpers build
// command lines as command, executable, message file and then any extra arguments, and run them in
// that folder. RememberFiles must be called before ExpectFilesUnchanged, because the check
// compares against the bytes it saved.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { pair_ = WritePkPair(dir_.path(), SmallPk()); }

    std::vector<std::string> Game(std::vector<std::string> more) const {
        std::vector<std::string> args = {pair_.exe.string(), pair_.msg.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // The command goes before the game paths. For example, Cli("import", {"in.po"}) runs `import
    // EXE MSG in.po` with the test folder as the working directory, so relative names resolve
    // there.
    RunResult Cli(const std::string& command, std::vector<std::string> more) const {
        auto args = Game(std::move(more));
        args.insert(args.begin(), command);
        return RunCli(args, dir_.path());
    }
    // The export always goes to out.po in the test folder, and the text is read back even after a
    // failed run, so a failure shows up here as well as in the text the caller checks.
    std::string Export(const std::vector<std::string>& more = {}) const {
        auto args = more;
        args.insert(args.begin(), {"-o", "out.po"});
        const RunResult result = Cli("export", args);
        EXPECT_EQ(result.status, 0) << result.err;
        return ReadText(dir_.path() / "out.po");
    }
    // Each call overwrites in.po. Its name is put first among the extras, so any options given in
    // `more` come after the catalogue argument.
    RunResult Import(const std::string& po, std::vector<std::string> more = {}) const {
        WriteText(dir_.path() / "in.po", po);
        more.insert(more.begin(), "in.po");
        return Cli("import", more);
    }
    // Compares against the bytes saved by RememberFiles. Without that call, both saved copies are
    // empty and the check fails.
    void ExpectFilesUnchanged() const {
        EXPECT_EQ(ReadFile(pair_.exe), exeBefore_);
        EXPECT_EQ(ReadFile(pair_.msg), msgBefore_);
    }
    void RememberFiles() {
        exeBefore_ = ReadFile(pair_.exe);
        msgBefore_ = ReadFile(pair_.msg);
    }

    TempDir dir_;
    GamePair pair_{};
    Bytes exeBefore_, msgBefore_;
};

// The start offset shown is one of the three values the usage message lists as allowed, and it is
// the one the PK pair is written with.
TEST_F(CliTest, InfoShowsEditionBlocksAnomaliesAndTrailer) {
    const RunResult result = Cli("info", {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("판: PK"), std::string::npos);
    EXPECT_NE(result.out.find("시작 오프셋: 1949984"), std::string::npos);
    // The last block holds SmallPk's three messages. The run of spaces is part of the table layout
    // the command prints.
    EXPECT_NE(result.out.find("BLOCK12      3"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("오프셋 문제: 없음"), std::string::npos);
    EXPECT_NE(result.out.find("트레일러: 있음"), std::string::npos);
}

TEST_F(CliTest, InfoRefusesWhatTheWindowRefusesWithItsMessages) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"info", "missing.exe", pair_.msg.string()}, "실행파일 경로가 잘못되었습니다."},
        {{"info", pair_.exe.string(), "missing.dx"}, "메세지파일 경로가 잘못되었습니다."},
        {{"info", pair_.exe.string(), pair_.msg.string(), "--start-offset", "1959712"},
         "시작 오프셋 주소가 잘못되었습니다."},
    };
    for (const Case& c : cases) {
        const RunResult result = RunCli(c.args, dir_.path());
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, UsageErrorsExitTwoAndEveryCommandHasHelp) {
    // Exit status 2 means a usage error: a start offset not in the allowed list, block 0 or block
    // 13 outside 1 to 12, and an unknown command.
    EXPECT_EQ(Cli("info", {"--start-offset", "1234"}).status, 2);
    EXPECT_EQ(Cli("export", {"-o", "x.po", "--blocks", "0,3"}).status, 2);
    EXPECT_EQ(Cli("export", {"-o", "x.po", "--blocks", "13"}).status, 2);
    EXPECT_EQ(RunCli({"frobnicate"}, dir_.path()).status, 2);
    for (const std::string command : {"info", "export", "import"}) {
        const RunResult help = RunCli({command, "--help"}, dir_.path());
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("--start-offset"), std::string::npos) << command;
    }
    // Only import's help has to mention --skip-stale. The loop above checks only the option that
    // all three commands share.
    EXPECT_NE(RunCli({"import", "--help"}, dir_.path()).out.find("--skip-stale"),
              std::string::npos);
}

// Every usage error must start with the program name, give its reason in Korean and end with a
// line that names the matching --help, all on standard error with exit status 2.
TEST_F(CliTest, UsageErrorsAreKoreanAndPointAtTheHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string help;
    };
    const std::string exe = pair_.exe.string();
    const std::string msg = pair_.msg.string();
    const std::vector<Case> cases = {
        {{},
         "명령이 빠졌습니다. 다음 중 하나를 쓰세요: info, export, import, history, undo, help",
         "velmora-cli --help"},
        {{"info"}, "꼭 필요한 인자가 빠졌습니다: EXE", "velmora-cli info --help"},
        {{"info", exe, msg, "extra"}, "알 수 없는 인자입니다: extra", "velmora-cli info --help"},
        {{"info", exe, msg, "--start-offset", "1234"},
         "--start-offset: 1949984, 1959712, 9264892 중 하나여야 합니다: 1234",
         "velmora-cli info --help"},
        {{"info", exe, msg, "--start-offset"},
         "값이 빠졌습니다: --start-offset",
         "velmora-cli info --help"},
        {{"undo", exe, msg, "--steps", "x"},
         "--steps: 1 이상의 정수를 적으세요 (받은 값: x)",
         "velmora-cli undo --help"},
        {{"export", exe, msg},
         "꼭 필요한 인자가 빠졌습니다: --output",
         "velmora-cli export --help"},
        {{"help", "frobnicate"},
         "info, export, import, history, undo 중 하나여야 합니다: frobnicate",
         "velmora-cli help --help"},
    };
    for (const Case& c : cases) {
        const RunResult result = RunCli(c.args, dir_.path());
        EXPECT_EQ(result.status, 2) << result.err;
        // An rfind that starts at position 0 can only match at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(result.err.rfind("velmora-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("자세한 사용법: " + c.help + "\n"), std::string::npos)
            << result.err;
        // Any of these English phrases in the output would mean untranslated wording reached the
        // user.
        for (const char* english : {"required", "expected", "Run with", "not in"}) {
            EXPECT_EQ(result.err.find(english), std::string::npos) << result.err;
        }
    }
}

TEST_F(CliTest, VersionAndHelpCommandAnswerAsUsersExpect) {
    const RunResult version = RunCli({"--version"}, dir_.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmora-cli 1.0\n");

    const RunResult overview = RunCli({"help"}, dir_.path());
    EXPECT_EQ(overview.status, 0) << overview.err;
    // The help command with no argument and --help must print exactly the same overview.
    EXPECT_EQ(overview.out, RunCli({"--help"}, dir_.path()).out);
    EXPECT_NE(overview.out.find("사용법: velmora-cli [옵션] 명령"), std::string::npos)
        << overview.out;
    for (const char* command : {"info", "export", "import", "history", "undo", "help"}) {
        // Two spaces before the name and one after it match the indented command list, so a name
        // that appears only inside some other text does not count.
        EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos)
            << command << "\n"
            << overview.out;
    }

    const RunResult import = RunCli({"help", "import"}, dir_.path());
    EXPECT_EQ(import.status, 0) << import.err;
    // `help import` must print the same text as `import --help`.
    EXPECT_EQ(import.out, RunCli({"import", "--help"}, dir_.path()).out);
    EXPECT_NE(import.out.find("사용법: velmora-cli import [옵션] EXE MSG IN"), std::string::npos)
        << import.out;
    EXPECT_NE(import.out.find("--skip-stale"), std::string::npos);
    EXPECT_NE(import.out.find("이 도움말을 보여 줍니다"), std::string::npos);
    EXPECT_EQ(import.out.find("Print this help"), std::string::npos) << import.out;
}

TEST_F(CliTest, ExportPassesMsgfmtCheckAndHoldsEveryMessageInOrder) {
    const std::string po = Export();
    // msgfmt -c checks the catalogue and writes its compiled output to /dev/null. The empty
    // standard error that follows also rules out warnings, which would not change the exit status.
    const RunResult check = RunTool("msgfmt", {"-c", "-o", "/dev/null", "out.po"}, dir_.path());
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "") << "msgfmt -c warns";
    for (const char* field :
         {"charset=UTF-8", "\"Language: ko\\n\"", "\"X-Source-Language: ko\\n\"",
          "\"X-Generator: VELMORA ", "\"POT-Creation-Date: 20", "X-Velmora-Edition: PK",
          "X-Velmora-Start-Offset: 1949984"}) {
        EXPECT_NE(po.find(field), std::string::npos) << field;
    }
    // The last message of block 1 comes before the first message of block 2, so entries follow the
    // order of the file.
    EXPECT_LT(po.find("BLOCK01/MSG003"), po.find("BLOCK02/MSG001"));
    EXPECT_NE(po.find("BLOCK12/MSG003"), std::string::npos);
    const std::string text = MsgidOf(po, "BLOCK01/MSG001");
    // The message text begins with four control codes written in brace form and ends with the |||
    // separator.
    EXPECT_EQ(text.substr(0, 16), "{01}{43}{31}{31}");
    EXPECT_EQ(text.substr(text.size() - 3), "|||");
    // Each entry says its length and the room its block has left, and names its message in
    // a reference too, which tools that drop msgctxt keep.
    const std::size_t entry = po.find("#. 길이 " + std::to_string(SampleMessage(1, 1).size()) +
                                      "바이트, 블록에 남은 자리 ");
    ASSERT_NE(entry, std::string::npos);
    // The reference line and the msgctxt line must start right after the length note ends. That
    // means the comment, the reference and the context come in that order with nothing between
    // them.
    EXPECT_EQ(po.find("#: BLOCK01/MSG001\nmsgctxt \"BLOCK01/MSG001\""), po.find('\n', entry) + 1);
    // --lang only changes the Language header, and this export overwrites out.po too.
    EXPECT_NE(Export({"--lang", "en"}).find("\"Language: en\\n\""), std::string::npos);
}

TEST_F(CliTest, ExportChoosesBlocksAndFills) {
    // "2,4-5" picks blocks 2, 4 and 5. --fill copies each msgid into its msgstr, and the checks
    // below confirm both for one message of each chosen block.
    const std::string po = Export({"--blocks", "2,4-5", "--fill"});
    for (const char* ctx : {"BLOCK02/MSG001", "BLOCK04/MSG003", "BLOCK05/MSG001"}) {
        const std::size_t at = PositionOf(po, ctx, "msgstr");
        EXPECT_EQ(po.substr(at, po.find('\n', at) - at), "msgstr \"" + MsgidOf(po, ctx) + "\"");
    }
    for (const char* ctx : {"BLOCK01/MSG001", "BLOCK03/MSG001", "BLOCK06/MSG001"}) {
        // Blocks 1, 3 and 6 were not asked for, so none of their contexts may appear.
        EXPECT_EQ(po.find(ctx), std::string::npos) << ctx;
    }
}

TEST_F(CliTest, ExportNeverWritesOverAGameFile) {
    RememberFiles();
    // Pointing -o at the message file is a usage error, exit status 2, and neither game file may
    // change.
    const RunResult result = Cli("export", {"-o", pair_.msg.string()});
    EXPECT_EQ(result.status, 2);
    ExpectFilesUnchanged();
}

TEST_F(CliTest, UntouchedFilledAndRewrappedCataloguesChangeNothing) {
    RememberFiles();
    // An untouched export has only empty msgstr entries, so importing it changes nothing.
    const std::string untouched = Export();
    RunResult result = Import(untouched);
    EXPECT_EQ(result.status, 0) << result.err;
    // A filled export counts each of the 12 × 3 = 36 messages as unchanged, because every
    // translation equals its current text.
    const std::string filled = Export({"--fill"});
    result = Import(filled);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("바뀐 메세지 0개"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("그대로인 메세지 36개"), std::string::npos) << result.out;
    ExpectFilesUnchanged();
}

TEST_F(CliTest, MsgcatRewrappedAndSortedCatalogueImportsTheSame) {
    std::string po = Export();
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "하나 둘 셋 넷 다섯 여섯"));
    SetMsgstr(po, "BLOCK07/MSG001", Lengthened(po, "BLOCK07/MSG001", "바다"));
    WriteText(dir_.path() / "in.po", po);
    const RunResult direct = Cli("import", {"in.po", "--dry-run"});
    ASSERT_EQ(direct.status, 0) << direct.err;
    const RunResult cat =
        RunTool("msgcat", {"--width=20", "--sort-output", "-o", "cat.po", "in.po"}, dir_.path());
    ASSERT_EQ(cat.status, 0) << cat.err;
    ASSERT_NE(ReadText(dir_.path() / "cat.po"), po);
    const RunResult viaMsgcat = Cli("import", {"cat.po", "--dry-run"});
    EXPECT_EQ(viaMsgcat.status, 0) << viaMsgcat.err;
    EXPECT_EQ(viaMsgcat.out, direct.out);
    // Two messages were changed, one in block 3 and one in block 7.
    EXPECT_NE(direct.out.find("바뀐 메세지 2개"), std::string::npos) << direct.out;
}

// The import writes every change; the files then load, and a new export shows the
// translations as the texts, which import again without changing a byte.
TEST_F(CliTest, ImportCommitsEveryChangeAndANewExportShowsThem) {
    std::string po = Export();
    std::vector<std::pair<std::string, std::string>> texts;
    for (int block = 1; block <= 12; ++block) {
        for (int message = 1; message <= 3; ++message) {
            // Builds contexts such as BLOCK07/MSG002. Block numbers below 10 get a leading zero,
            // and message numbers stay single-digit because each block holds three.
            const std::string ctx = "BLOCK" + std::string(block < 10 ? "0" : "") +
                                    std::to_string(block) + "/MSG00" + std::to_string(message);
            // Odd blocks get one suffix and even blocks another. Every message changes, so each of
            // the twelve blocks changes size, which the summary below expects.
            texts.emplace_back(ctx, Lengthened(po, ctx, block % 2 ? "한 줄 더" : "산"));
            SetMsgstr(po, ctx, texts.back().second);
        }
    }
    const RunResult imported = Import(po);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("바뀐 메세지 36개"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("크기가 바뀐 블록 12개"), std::string::npos) << imported.out;
    // info succeeding shows that the rewritten pair still loads.
    EXPECT_EQ(Cli("info", {}).status, 0);

    // After the import, a filled export's msgid is the new text. Importing it again must find
    // nothing to change and write no byte.
    const std::string again = Export({"--fill"});
    for (const auto& [ctx, text] : texts) {
        EXPECT_EQ(MsgidOf(again, ctx), text) << ctx;
    }
    RememberFiles();
    const RunResult second = Import(again);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("바꿀 메세지가 없어 아무것도 쓰지 않았습니다."), std::string::npos);
    ExpectFilesUnchanged();
}

struct ProblemCase {
    std::string name;
    std::string ctx;
    std::function<void(std::string&)> edit;
    std::string reason;
    // The expected line is where lineText occurs, or the line of the context's msgstr when
    // lineText is empty.
    std::string lineText;  // the entry's line holds this; its context's msgstr when empty
};

TEST_F(CliTest, EveryProblemRefusesTheWholeImportAndPointsAtTheEntry) {
    const std::string exported = Export();
    // setTo makes an edit that replaces a context's msgstr with a function of that context's
    // msgid.
    const auto setTo = [](const std::string& ctx, std::function<std::string(std::string)> make) {
        return [ctx, make](std::string& po) { SetMsgstr(po, ctx, make(MsgidOf(po, ctx))); };
    };
    const std::vector<ProblemCase> cases = {
        {"unknown context", "BLOCK01/MSG099",
         [](std::string& po) {
             SetMsgstr(po, "BLOCK01/MSG002", "바다|||");
             // 23 characters is the length of `msgctxt "BLOCK01/MSG002` (8 + 1 + 14), so only the
             // context name changes. The entry keeps its translation and names a message that does
             // not exist.
             po.replace(po.find("msgctxt \"BLOCK01/MSG002"), 23, "msgctxt \"BLOCK01/MSG099");
         },
         "메세지 파일에 이런 메세지가 없습니다", ""},
        {"context twice", "BLOCK02/MSG001",
         [](std::string& po) {
             // The appended entry reuses an existing context with another msgid. The error is
             // expected at this second entry's msgstr.
             po += "\nmsgctxt \"BLOCK02/MSG001\"\nmsgid \"다른 원문\"\nmsgstr \"바다|||\"\n";
         },
         "같은 메세지의 항목이 두 번 있습니다", "msgstr \"바다|||\""},
        {"stale", "BLOCK02/MSG002",
         [](std::string& po) {
             const std::string ctx = "BLOCK02/MSG002";
             SetMsgstr(po, ctx, Lengthened(po, ctx, "산"));
             // Changing the msgid makes the catalogue's source text differ from the file's current
             // message, so the entry counts as stale.
             SetField(po, ctx, "msgid", Lengthened(po, ctx, "옛"));
         },
         "원문(msgid)이 지금의 메세지와 다릅니다", ""},
        {"no CP949 code", "BLOCK03/MSG001",
         setTo("BLOCK03/MSG001", [](std::string t) { return "ก" + t; }),
         // the file's own column: msgstr "ก...
         "한글 코드(CP949)로 나타낼 수 없는 문자 'ก' (U+0E01, 열 9)", ""},
        {"bad token", "BLOCK03/MSG002",
         setTo("BLOCK03/MSG002", [](std::string t) { return "가{4x}" + t; }),
         "편집 창이 받지 않는 코드 표기가 있습니다 (열 10", ""},
        {"reference code gone", "BLOCK04/MSG001",
         setTo("BLOCK04/MSG001", [](std::string t) { return t.substr(4); }),
         "제어 코드나 ||| 구분자가 원문과 다릅니다 (번역에서 빠진 코드: {01}, 원문의 1번째 "
         "코드부터)",
         ""},
        {"parameter byte gone", "BLOCK04/MSG002",
         setTo("BLOCK04/MSG002", [](std::string t) { return t.erase(4, 4); }),
         "제어 코드나 ||| 구분자가 원문과 다릅니다 (번역에서 빠진 코드: {43}, 원문의 2번째 "
         "코드부터)",
         ""},
        {"block overflow", "BLOCK08/MSG002",
         [](std::string& po) {
             // In CP949 each of these syllables takes two bytes, so 33000 of them add 66000 bytes,
             // which is more than a 16-bit offset can reach after this message.
             std::string many;
             for (int i = 0; i < 33000; ++i) {
                 many += "가";
             }
             SetMsgstr(po, "BLOCK08/MSG002", Lengthened(po, "BLOCK08/MSG002", many));
         },
         "BLOCK08의 오프셋이 65535를 ", ""},
    };
    // One snapshot is taken before every case. Each case then proves that its refused import left
    // both game files as they were.
    RememberFiles();
    for (const ProblemCase& c : cases) {
        // Each case edits a fresh copy of the same export, so one case's edits never carry into
        // the next.
        std::string po = exported;
        c.edit(po);
        const RunResult result = Import(po);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.err;
        const std::size_t line =
            c.lineText.empty() ? MsgstrLine(po, c.ctx) : LineOf(po, c.lineText);
        // The expected text is "in.po:LINE: CONTEXT: reason". The reason may be only the first
        // part of the message, as with the overflow case, which ends before the byte count.
        const std::string where = "in.po:" + std::to_string(line) + ": " + c.ctx + ": " + c.reason;
        EXPECT_NE(result.err.find(where), std::string::npos)
            << c.name << ": expected " << where << "\n"
            << result.err;
        ExpectFilesUnchanged();
    }
}

TEST_F(CliTest, OverflowNamesTheBytesOver) {
    std::string po = Export();
    const std::string ctx = "BLOCK08/MSG003";
    // The block's size is two bytes, plus two for each of its three messages, plus the three
    // messages' bytes.
    const std::size_t blockSize = 2 + 2 * 3 + SampleMessage(8, 1).size() +
                                  SampleMessage(8, 2).size() + SampleMessage(8, 3).size();
    // The last entry may reach 65535; the block's last message ends where the next begins.
    const std::size_t lastEntry = blockSize - SampleMessage(8, 3).size();
    std::string many;
    // 40000 two-byte syllables add 80000 bytes to message 2, which pushes message 3's entry up by
    // the same amount.
    for (int i = 0; i < 40000; ++i) {
        many += "가";
    }
    SetMsgstr(po, "BLOCK08/MSG002", Lengthened(po, "BLOCK08/MSG002", many));
    SetMsgstr(po, ctx, Lengthened(po, ctx, "나"));
    const RunResult result = Import(po);
    // The expected overflow is how far that entry now goes past 65535. For example, a last entry
    // of 100 gives 100 + 80000 − 65535 = 14565 bytes.
    const auto over = static_cast<long>(lastEntry + 80000 - 65535);
    EXPECT_NE(result.err.find("BLOCK08의 오프셋이 65535를 " + std::to_string(over) + "바이트"),
              std::string::npos)
        << result.err;
}

TEST_F(CliTest, OptionsLetStaleEntriesAndTokenChangesThrough) {
    std::string po = Export();
    const std::string stale = "BLOCK05/MSG001";
    SetMsgstr(po, stale, Lengthened(po, stale, "산"));
    SetField(po, stale, "msgid", "옛 원문|||");
    const std::string tokens = "BLOCK05/MSG002";
    // Dropping the first four characters removes the leading control code in brace form, which is
    // a token change.
    SetMsgstr(po, tokens, MsgidOf(po, tokens).substr(4));
    RememberFiles();
    // --skip-stale alone still exits 1, because the token change in the other entry is still
    // refused.
    RunResult result = Import(po, {"--dry-run", "--skip-stale"});
    EXPECT_EQ(result.status, 1);
    // With both options, the stale entry is reported as skipped at its msgstr line and the token
    // change goes through. Both runs are dry runs, so the files stay as they were.
    result = Import(po, {"--dry-run", "--skip-stale", "--allow-token-changes"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("in.po:" + std::to_string(MsgstrLine(po, stale)) + ": " + stale +
                              ": 건너뜀: "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(tokens + ": "), std::string::npos);
    EXPECT_NE(result.out.find("바뀐 메세지 1개"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("건너뛴 메세지 1개"), std::string::npos) << result.out;
    ExpectFilesUnchanged();
}

TEST_F(CliTest, PoSyntaxErrorsAreReportedWithFileAndLine) {
    std::string po = Export();
    // The unterminated string is a syntax error. It exits 2, not 1, and is reported with the file
    // name and line.
    po += "\nmsgctxt \"BLOCK01/MSG001\"\nmsgid \"unterminated\n";
    const std::size_t line = LineOf(po, "msgid \"unterminated");
    RememberFiles();
    const RunResult result = Import(po);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(line) + ":"), std::string::npos)
        << result.err;
    // A catalogue that does not exist is also a usage error.
    EXPECT_EQ(Cli("import", {"missing.po"}).status, 2);
    ExpectFilesUnchanged();
}

// A team imports the same, growing catalogue again and again: what an earlier import applied
// counts as unchanged, and only what is new is written. A dry run shows each change's texts.
TEST_F(CliTest, TheSameCatalogueImportsAgainAndAGrownOneAppliesOnlyWhatIsNew) {
    const std::string exported = Export();
    std::string po = exported;
    const std::string first = "BLOCK03/MSG002";
    const std::string oldText = MsgidOf(po, first);
    SetMsgstr(po, first, Lengthened(po, first, "바다"));
    // The dry run lists each change with the old text after "    - " and the new one after "    +
    // ", each on its own line.
    RunResult result = Import(po, {"--dry-run"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(first + ": "), std::string::npos) << result.out;
    EXPECT_NE(
        result.out.find("\n    - " + oldText + "\n    + " + Lengthened(po, first, "바다") + "\n"),
        std::string::npos)
        << result.out;
    // This import actually writes, so its translation becomes the file's text.
    ASSERT_EQ(Import(po).status, 0);

    RememberFiles();
    // Importing the same catalogue again finds its one translation already in the file and counts
    // it as unchanged.
    result = Import(po);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("바뀐 메세지 0개, 그대로인 메세지 1개"), std::string::npos)
        << result.out;
    ExpectFilesUnchanged();

    const std::string second = "BLOCK07/MSG001";
    SetMsgstr(po, second, Lengthened(po, second, "산"));
    // Only the newly added translation is written. The earlier one still counts as unchanged.
    result = Import(po);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("바뀐 메세지 1개, 그대로인 메세지 1개"), std::string::npos)
        << result.out;
    const std::string now = Export({"--fill", "--force"});
    // The new msgids are compared with texts built from the first export, so they must equal
    // exactly what was applied.
    EXPECT_EQ(MsgidOf(now, first), Lengthened(exported, first, "바다"));
    EXPECT_EQ(MsgidOf(now, second), Lengthened(exported, second, "산"));
}

// translate-toolkit's converters drop msgctxt where the msgid alone is unique; the reference
// each entry carries names the message instead, so the import writes the same bytes.
TEST_F(CliTest, XliffAndCsvRoundTripsThroughTranslateToolkitImportToTheSameBytes) {
    std::string po = Export();
    // The translation holds escaped quotes and a comma, which CSV and XLIFF each have to escape
    // and bring back through their conversions.
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "바다 \\\"따옴표\\\", 쉼표"));
    SetMsgstr(po, "BLOCK11/MSG003", Lengthened(po, "BLOCK11/MSG003", "산"));
    WriteText(dir_.path() / "in.po", po);
    const Bytes exe = ReadFile(pair_.exe);
    const Bytes msg = ReadFile(pair_.msg);
    // Each import starts from the original bytes of both files, so every catalogue is applied to
    // the same pair and the results can be compared.
    const auto importBytes = [&](const std::string& catalogue) {
        WriteFile(pair_.exe, exe);
        WriteFile(pair_.msg, msg);
        const RunResult result = Cli("import", {catalogue});
        EXPECT_EQ(result.status, 0) << catalogue << "\n" << result.err;
        EXPECT_NE(result.out.find("바뀐 메세지 2개"), std::string::npos) << result.out;
        return std::pair(ReadFile(pair_.exe), ReadFile(pair_.msg));
    };
    const auto viaPo = importBytes("in.po");
    // If the import changed nothing, the equal byte comparisons below would prove nothing.
    ASSERT_NE(viaPo.second, msg);
    // The catalogue goes through two round trips with the converters: PO to XLIFF and back, and PO
    // to CSV and back.
    const std::vector<std::vector<std::string>> tools = {{"po2xliff", "in.po", "in.xlf"},
                                                         {"xliff2po", "in.xlf", "xliff.po"},
                                                         {"po2csv", "in.po", "in.csv"},
                                                         {"csv2po", "in.csv", "csv.po"}};
    for (const auto& tool : tools) {
        const RunResult converted = RunTool(tool[0], {tool[1], tool[2]}, dir_.path());
        ASSERT_EQ(converted.status, 0) << tool[0] << ": " << converted.err;
    }
    // Unless csv2po really dropped the context, the import would not have to fall back on the
    // reference.
    ASSERT_EQ(ReadText(dir_.path() / "csv.po").find("msgctxt \"BLOCK03/MSG002\""),
              std::string::npos)
        << "csv2po kept the context; the test shows nothing";
    EXPECT_EQ(importBytes("xliff.po"), viaPo);
    EXPECT_EQ(importBytes("csv.po"), viaPo);
}

TEST_F(CliTest, AnEntryNamingNoMessageIsNamedByItsLineAndMsgidAndTheSummarySaysItOnce) {
    std::string po = Export();
    // Two entries with neither a msgctxt nor a reference are appended.
    po +=
        "\nmsgid \"이름 없는 원문|||\"\nmsgstr \"번역|||\"\n\nmsgid \"또 하나|||\"\nmsgstr "
        "\"x|||\"\n";
    const RunResult result = Import(po);
    EXPECT_EQ(result.status, 1);
    // The first entry is named by the line of its msgstr and by its msgid, because it has no
    // context to name it.
    EXPECT_NE(result.err.find("in.po:" + std::to_string(LineOf(po, "msgstr \"번역|||\"")) +
                              ": msgid \"이름 없는 원문|||\": msgctxt도 #: 참조도 없어"),
              std::string::npos)
        << result.err;
    const std::string note = "항목 2개에 msgctxt도 #: 참조도 없어";
    EXPECT_NE(result.err.find(note), std::string::npos) << result.err;
    // find and rfind give the same position only if the summary note occurs exactly once.
    EXPECT_EQ(result.err.find(note), result.err.rfind(note)) << result.err;
}

// msgfmt names both places of an entry given twice; so does the import, in Korean, whether
// libgettextpo finds it (the same msgctxt and msgid) or the check does (the same msgctxt).
TEST_F(CliTest, AnEntryGivenTwiceNamesBothPlaces) {
    const std::string exported = Export();
    // With the same msgid, the duplicate is caught while the catalogue is read. With a different
    // msgid, it is caught by the context check. Both must be reported the same way.
    for (const bool sameMsgid : {true, false}) {
        std::string po = exported;
        const std::string ctx = "BLOCK02/MSG001";
        const std::string msgid = sameMsgid ? MsgidOf(po, ctx) : "다른 원문|||";
        po += "\nmsgctxt \"" + ctx + "\"\nmsgid \"" + msgid + "\"\nmsgstr \"바다|||\"\n";
        const RunResult result = Import(po);
        EXPECT_EQ(result.status, 1) << result.err;
        const std::string second = "in.po:" + std::to_string(LineOf(po, "msgstr \"바다|||\"")) +
                                   ": " + ctx + ": 같은 메세지의 항목이 두 번 있습니다\n";
        const std::string first = "in.po:" + std::to_string(MsgstrLine(po, ctx)) + ": " + ctx +
                                  ": …처음 나온 곳은 여기입니다\n";
        // The second place comes first and the first place follows on the very next line. No
        // syntax-error wording may appear in either case.
        EXPECT_NE(result.err.find(second + first), std::string::npos)
            << (sameMsgid ? "same msgid\n" : "other msgid\n") << result.err;
        EXPECT_EQ(result.err.find("문법 오류"), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, FuzzyEntriesAndMsgcatConflictsAreCountedApartAndListed) {
    std::string po = Export();
    const std::string fuzzy = "BLOCK05/MSG001";
    SetMsgstr(po, fuzzy, Lengthened(po, fuzzy, "산"));
    // The fuzzy flag goes on its own line just before the entry's msgctxt.
    po.insert(po.find("msgctxt \"" + fuzzy), "#, fuzzy\n");
    // theirs is copied after the fuzzy edit and before the conflicting translations, so the two
    // catalogues differ only in one entry.
    std::string theirs = po;
    const std::string conflict = "BLOCK06/MSG002";
    SetMsgstr(po, conflict, Lengthened(po, conflict, "바다"));
    SetMsgstr(theirs, conflict, Lengthened(theirs, conflict, "하늘"));
    WriteText(dir_.path() / "ours.po", po);
    WriteText(dir_.path() / "theirs.po", theirs);
    // msgcat merges the two catalogues. Where the translations differ, it puts both into one
    // entry, which the import must then recognise as a conflict.
    ASSERT_EQ(RunTool("msgcat", {"-o", "merged.po", "ours.po", "theirs.po"}, dir_.path()).status,
              0);
    const std::string merged = ReadText(dir_.path() / "merged.po");
    const RunResult result = Cli("import", {"merged.po", "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("merged.po:" + std::to_string(MsgstrLine(merged, fuzzy)) + ": " +
                              fuzzy + ": fuzzy로 표시된 번역이라 적용하지 않습니다"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("merged.po:" + std::to_string(MsgstrLine(merged, conflict)) + ": " +
                              conflict + ": msgcat이 합치지 못한 번역이라"),
              std::string::npos)
        << result.out;
    // Of the 36 entries, one is fuzzy and one is a conflict, which leaves 34 without a
    // translation.
    EXPECT_NE(result.out.find("번역되지 않은 항목 34개, fuzzy 항목 1개, msgcat 충돌 항목 1개"),
              std::string::npos)
        << result.out;
}

// libgettextpo gives an entry only the line its msgstr starts on; the import reports a
// refused character, a syntax error and an entry with an empty msgid at their own places.
TEST_F(CliTest, ProblemsAreReportedAtTheirOwnLineAndColumnInKorean) {
    std::string po = Export();
    const std::string ctx = "BLOCK03/MSG003";
    const std::string text = MsgidOf(po, ctx);
    // Splits the msgstr over two quoted lines and starts the second line with two syllables and a
    // Thai letter. Counting the opening quote as column 1, the letter sits at column 4 of the line
    // after the msgstr line.
    SetField(po, ctx, "msgstr", text.substr(0, 8) + "\"\n\"가나ก" + text.substr(8));
    RunResult result = Import(po);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(MsgstrLine(po, ctx) + 1) + ": " + ctx +
                              ": 한글 코드(CP949)로 나타낼 수 없는 문자 'ก' (U+0E01, 열 4)"),
              std::string::npos)
        << result.err;

    po = Export();
    SetMsgstr(po, "BLOCK02/MSG002", "바다|||");
    // An emptied msgid is still reported at its entry's msgstr line and context.
    SetField(po, "BLOCK02/MSG002", "msgid", "");
    result = Import(po);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(MsgstrLine(po, "BLOCK02/MSG002")) +
                              ": BLOCK02/MSG002: "),
              std::string::npos)
        << result.err;

    po = Export();
    po += "\nmsgctxt \"BLOCK01/MSG001\"\nmsgid \"unterminated\n";
    result = Import(po);
    // An unterminated string stops the whole import with exit status 2, and its message points at
    // the msgid's own line.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(LineOf(po, "msgid \"unterminated")) +
                              ": 문자열이 닫히지 않은 채 줄이 끝났습니다"),
              std::string::npos)
        << result.err;
}

// A catalogue's header names the edition and start offset it was exported with: the import
// needs no --start-offset, and a catalogue of the other edition is one clear refusal.
TEST(CliEditionTest, TheHeaderSaysTheStartOffsetAndAnotherEditionsCatalogueIsRefusedOnce) {
    TempDir dir;
    const GamePair korean = WriteKoreanPair(dir.path() / "korean");
    const GamePair pk = WritePkPair(dir.path() / "pk", SmallPk());
    const auto run = [&](std::vector<std::string> args) { return RunCli(args, dir.path()); };
    // The export gets the Korean edition's start offset and covers block 9 only.
    ASSERT_EQ(run({"export", korean.exe.string(), korean.msg.string(), "--start-offset", "9264892",
                   "-o", "korean.po", "--blocks", "9"})
                  .status,
              0);
    std::string po = ReadText(dir.path() / "korean.po");
    std::string same = MsgidOf(po, "BLOCK09/MSG001");
    same.replace(same.rfind("|||") - 3, 3, "산");  // one syllable for another: the same length
    SetMsgstr(po, "BLOCK09/MSG001", same);
    WriteText(dir.path() / "korean.po", po);
    // No --start-offset is given here. The catalogue's header supplies it.
    RunResult result = run({"import", korean.exe.string(), korean.msg.string(), "korean.po"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("바뀐 메세지 1개"), std::string::npos) << result.out;

    ASSERT_EQ(run({"export", pk.exe.string(), pk.msg.string(), "-o", "pk.po", "--fill"}).status, 0);
    const Bytes before = ReadFile(korean.msg);
    // A PK catalogue on the Korean pair is refused as a usage error, and the message names the
    // edition and offset it was exported from.
    result = run({"import", korean.exe.string(), korean.msg.string(), "pk.po"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("이 번역 파일은 도르벤4PK 메세지 파일(시작 오프셋 1949984)에서 "
                              "내보낸 것입니다"),
              std::string::npos)
        << result.err;
    // Even with the matching start offset forced, the edition mismatch gives one refusal with exit
    // status 1 and no problem listed per entry.
    result = run(
        {"import", korean.exe.string(), korean.msg.string(), "pk.po", "--start-offset", "9264892"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.find("pk.po:"), std::string::npos) << "no problem per entry\n"
                                                            << result.err;
    EXPECT_NE(result.err.find("도르벤4 한글판 메세지 파일(시작 오프셋 9264892)에 적용할 수 "
                              "없습니다"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(korean.msg), before);
}

// An export is a write like the others: it never replaces what is no ordinary file, and
// writes over translations only when told to.
TEST_F(CliTest, ExportKeepsATranslatedCatalogueUnlessForced) {
    std::string po = Export();
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "바다"));
    // out.po now holds one translation, so a plain export must refuse to overwrite it and leave
    // the file as it was.
    WriteText(dir_.path() / "out.po", po);
    RunResult result = Cli("export", {"-o", "out.po"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("번역된 항목이 1개 있습니다"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(dir_.path() / "out.po"), po);
    result = Cli("export", {"-o", "out.po", "--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    // After --force, the file has the layout of a fresh export, so the message's msgstr sits on
    // the same line as in a new export.
    EXPECT_EQ(MsgstrLine(ReadText(dir_.path() / "out.po"), "BLOCK03/MSG002"),
              MsgstrLine(Export(), "BLOCK03/MSG002"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.po.tmp"));

    // A named pipe at the output path must be refused even with --force, and the pipe itself must
    // be left in place.
    ASSERT_EQ(::mkfifo((dir_.path() / "fifo.po").c_str(), 0600), 0);
    result = Cli("export", {"-o", "fifo.po", "--force"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("보통 파일이 아닌 곳에는"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.path() / "fifo.po"));
}

// A device, a pipe or a huge file is refused before it is read, at once; a catalogue saved
// with a byte order mark (Windows Notepad) imports as without it.
TEST_F(CliTest, InputsThatAreNoCatalogueAreRefusedAtOnceAndAByteOrderMarkIsAccepted) {
    ASSERT_EQ(::mkfifo((dir_.path() / "fifo.po").c_str(), 0600), 0);
    { std::ofstream sparse(dir_.path() / "huge.po"); }
    // resize_file makes a sparse file of 64 MiB plus one byte, which is one byte over the limit,
    // without writing its contents.
    std::filesystem::resize_file(dir_.path() / "huge.po", (std::uintmax_t{64} << 20) + 1);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "보통 파일이 아닙니다"},
        {"/dev/urandom", "보통 파일이 아닙니다"},
        {"fifo.po", "보통 파일이 아닙니다"},
        {dir_.path().string(), "보통 파일이 아닙니다"},
        {"huge.po", "64 MB보다 커서 읽지 않았습니다"},
    };
    for (const auto& [input, message] : cases) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = Cli("import", {input});
        // Each refusal must come within a second, which would fail if the input were read first:
        // /dev/zero never ends and the fifo would block.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << input;
        EXPECT_EQ(result.status, 2) << input;
        EXPECT_NE(result.err.find(message), std::string::npos) << input << "\n" << result.err;
    }

    std::string po = Export();
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "바다"));
    const RunResult plain = Import(po, {"--dry-run"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // These three bytes are the UTF-8 byte order mark. The dry run must print the same as without
    // it.
    const RunResult marked = Import("\xEF\xBB\xBF" + po, {"--dry-run"});
    EXPECT_EQ(marked.status, 0) << marked.err;
    EXPECT_EQ(marked.out, plain.out);
}

TEST_F(CliTest, ACatalogueThatIsNoUtf8SaysWhereOrWhatToRun) {
    std::string po = Export();
    const std::size_t line = MsgstrLine(po, "BLOCK02/MSG001");
    // The expected column 9 is the first character after `msgstr "`, which is eight characters
    // long.
    SetMsgstr(po, "BLOCK02/MSG001", "\xB0\xA1|||");  // 가 in CP949
    RunResult result = Import(po);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(line) + ":9: UTF-8이 아닌 바이트가 "),
              std::string::npos)
        << result.err;
    // 13 is the length of "charset=UTF-8". The header then declares CP949, and the message must
    // say so and suggest converting with msgconv.
    po.replace(po.find("charset=UTF-8"), 13, "charset=CP949");
    result = Import(po);
    EXPECT_NE(result.err.find("문자 집합이 CP949입니다"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("msgconv -t UTF-8"), std::string::npos) << result.err;
}

// The change history: every import is recorded first, and undo puts back every byte.
class CliHistoryTest : public CliTest {
  protected:
    struct Files {
        Bytes exe, msg;
        friend bool operator==(const Files&, const Files&) = default;
    };
    Files OnDisk() const { return {ReadFile(pair_.exe), ReadFile(pair_.msg)}; }

    // Imports a catalogue that lengthens two messages by `extra`.
    void ImportLengthened(const std::string& extra) {
        // The ASSERT in this helper only returns from the helper, so the calling test carries on
        // after a failed import.
        std::string po = Export();
        for (const char* ctx : {"BLOCK03/MSG002", "BLOCK07/MSG001"}) {
            SetMsgstr(po, ctx, Lengthened(po, ctx, extra));
        }
        const RunResult result = Import(po);
        ASSERT_EQ(result.status, 0) << result.err;
    }
    RunResult Undo(std::vector<std::string> more = {}) const { return Cli("undo", more); }
    std::string History() const {
        const RunResult result =
            RunCli({"history", pair_.exe.string(), pair_.msg.string()}, dir_.path());
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    std::filesystem::path StepFolder(const std::string& name) const {
        // The history sits beside the message file, in a folder named after it, with one subfolder
        // per step named by a six-digit number.
        return dir_.path() / "MESSAGE.DX.history" / name;
    }
};

TEST_F(CliHistoryTest, ImportIsRecordedAndUndoThenUndoOfTheUndoRestoreEveryByte) {
    const Files before = OnDisk();
    ImportLengthened("바다");
    const Files after = OnDisk();
    ASSERT_NE(after, before);
    // Step 000001 must be listed with a timestamp and the label of a PO import of two messages.
    EXPECT_TRUE(std::regex_search(
        History(),
        std::regex("\n000001  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  PO 적용: 메세지 2개\n")))
        << History();
    EXPECT_TRUE(std::filesystem::exists(StepFolder("000001") / "message.old"));

    RunResult undo = Undo();
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.out.find("되돌림: 000001  "), std::string::npos) << undo.out;
    EXPECT_EQ(OnDisk(), before);
    const std::string listing = History();
    // The undo is itself recorded, as step 000002, and the listing shows the newest step first.
    const std::size_t undoLine = listing.find("000002  ");
    EXPECT_NE(listing.find("  되돌리기: PO 적용: 메세지 2개\n", undoLine), std::string::npos)
        << listing;
    EXPECT_LT(undoLine, listing.find("000001  ")) << "newest first:\n" << listing;

    // Undoing again undoes the undo, which puts back the imported files.
    undo = Undo();
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(OnDisk(), after);
    EXPECT_EQ(Cli("info", {}).status, 0);
}

TEST_F(CliHistoryTest, StepsUndoesTheNewestStepsTogetherAndNoMoreThanThereAre) {
    const Files before = OnDisk();
    ImportLengthened("바다");
    ImportLengthened("산");
    const Files after = OnDisk();

    // Asking for five steps when only two exist is refused outright, with exit status 1 and both
    // files unchanged.
    RunResult undo = Undo({"--steps", "5"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("되돌릴 수 있는 단계는 2개입니다. 아무것도 바꾸지 않았습니다."),
              std::string::npos)
        << undo.err;
    EXPECT_EQ(OnDisk(), after);

    undo = Undo({"--steps", "2"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    // The two steps are undone newest first, and both in one run.
    EXPECT_LT(undo.out.find("되돌림: 000002"), undo.out.find("되돌림: 000001")) << undo.out;
    EXPECT_EQ(OnDisk(), before);
    undo = Undo();
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(OnDisk(), after);
}

TEST_F(CliHistoryTest, UndoRefusesFilesChangedSinceTheStepUnlessForced) {
    const Files before = OnDisk();
    ImportLengthened("바다");
    // Another program changes a control code of a message, keeping every length.
    Bytes msg = ReadFile(pair_.msg);
    const Bytes sample = SampleMessage(2, 2);
    const auto at = std::search(msg.begin(), msg.end(), sample.begin(), sample.end());
    ASSERT_NE(at, msg.end());
    *(at + 1) ^= 0x01;
    WriteFile(pair_.msg, msg);
    const Files changed = OnDisk();

    RunResult undo = Undo();
    // Without --force, the undo is refused with exit status 1 and the changed file stays as it is.
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("그래도 되돌리려면 --force를 붙이세요. 아무것도 바꾸지 않았습니다."),
              std::string::npos)
        << undo.err;
    EXPECT_EQ(OnDisk(), changed);

    undo = Undo({"--force"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.err.find("--force에 따라 되돌립니다"), std::string::npos) << undo.err;
    EXPECT_EQ(OnDisk(), before);
    undo = Undo();  // the forced undo was recorded over the changed files
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(OnDisk(), changed);
}

TEST_F(CliHistoryTest, NoHistoryAndDamagedStepsAreSaidAndUndoWritesNothing) {
    // With no history yet, the listing says so and undo exits 1 without writing anything.
    EXPECT_NE(History().find("변경 기록이 없습니다."), std::string::npos);
    RunResult undo = Undo();
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("되돌릴 변경 기록이 없습니다. 아무것도 바꾸지 않았습니다."),
              std::string::npos)
        << undo.err;

    ImportLengthened("바다");
    const Files after = OnDisk();
    std::string manifest = ReadText(StepFolder("000001") / "step");
    // Replacing the first letter of "PO" in the step's manifest damages the step. The listing
    // marks it as damaged and undo refuses it.
    manifest[manifest.find("PO")] = 'X';
    WriteText(StepFolder("000001") / "step", manifest);
    EXPECT_NE(History().find("000001  [손상됨] "), std::string::npos) << History();
    undo = Undo();
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("손상"), std::string::npos) << undo.err;
    EXPECT_EQ(OnDisk(), after);
}

TEST_F(CliHistoryTest, ImportWritesNothingWhenItCannotRecordAStep) {
    // An ordinary file stands where the history folder belongs, so no step can be recorded. The
    // import must then exit 2 and write neither game file.
    WriteText(dir_.path() / "MESSAGE.DX.history", "not a folder");
    RememberFiles();
    std::string po = Export();
    SetMsgstr(po, "BLOCK03/MSG002", Lengthened(po, "BLOCK03/MSG002", "바다"));
    const RunResult result = Import(po);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다."),
              std::string::npos)
        << result.err;
    ExpectFilesUnchanged();
}

TEST_F(CliHistoryTest, KeepsTheNumberOfStepsTheEnvironmentAsks) {
    // The shell that RunCli starts inherits this process's environment, so every import below sees
    // the limit of two steps.
    velmora::testing::SetEnvironment("VELMORA_HISTORY_STEPS", "2");
    ImportLengthened("바다");
    ImportLengthened("산");
    ImportLengthened("들");
    velmora::testing::UnsetEnvironment("VELMORA_HISTORY_STEPS");
    const std::string listing = History();
    EXPECT_NE(listing.find("000003  "), std::string::npos) << listing;
    EXPECT_NE(listing.find("000002  "), std::string::npos) << listing;
    // After three imports, only steps 2 and 3 remain, because the oldest step was dropped.
    EXPECT_EQ(listing.find("000001"), std::string::npos) << listing;
}

TEST_F(CliHistoryTest, UndoUsageErrorsExitTwoAndHelpNamesItsOptions) {
    // --steps 0 and a non-number are both usage errors.
    EXPECT_EQ(Undo({"--steps", "0"}).status, 2);
    EXPECT_EQ(Undo({"--steps", "x"}).status, 2);
    const RunResult help = RunCli({"undo", "--help"}, dir_.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--steps"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--force"), std::string::npos) << help.out;
    EXPECT_EQ(RunCli({"history", "--help"}, dir_.path()).status, 0);
    // history also checks its paths: a missing executable gives exit status 2.
    EXPECT_EQ(RunCli({"history", "missing.exe", pair_.msg.string()}, dir_.path()).status, 2);
}

TEST(CliKoreanTest, KoreanLengthChangeIsRefusedUnlessAllowed) {
    TempDir dir;
    const GamePair pair = WriteKoreanPair(dir.path());
    const std::vector<std::string> game = {pair.exe.string(), pair.msg.string(), "--start-offset",
                                           "9264892"};
    auto args = game;
    args.insert(args.begin(), "export");
    args.insert(args.end(), {"-o", "out.po", "--blocks", "9"});
    ASSERT_EQ(RunCli(args, dir.path()).status, 0);
    std::string po = ReadText(dir.path() / "out.po");
    // Only block 9 was asked for, so block 10 must not appear.
    EXPECT_EQ(po.find("BLOCK10"), std::string::npos);
    SetMsgstr(po, "BLOCK09/MSG001", Lengthened(po, "BLOCK09/MSG001", "가"));
    WriteText(dir.path() / "in.po", po);
    args = game;
    args.insert(args.begin(), {"import"});
    args.insert(args.end(), {"in.po", "--dry-run"});
    RunResult result = RunCli(args, dir.path());
    // In the Korean edition, lengthening a message is refused even in a dry run, and the message
    // names the option that would allow it.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("BLOCK09/MSG001: 도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 "
                              "않습니다"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("--allow-korean-length-change로 허용할 수 있습니다"),
              std::string::npos)
        << result.err;
    args.push_back("--allow-korean-length-change");
    result = RunCli(args, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(CliBinaryTest, LinksNoQt) {
    TempDir dir;
    // ldd lists the shared libraries the binary loads. It must include libgettextpo and must not
    // include Qt.
    const RunResult result = RunTool("ldd", {VELMORA_CLI_PATH}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("libgettextpo"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Qt"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace velmora::testing
