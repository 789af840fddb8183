// velmora-cli run as a user runs it: the real binary on real files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>

#include "cli/cli_runner.h"
#include "support/fixtures.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

// A small PK pair: three messages a block.
PkOptions SmallPk() {
    PkOptions options;
    options.counts.fill(3);
    return options;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { pair_ = WritePkPair(dir_.path(), SmallPk()); }

    std::vector<std::string> Game(std::vector<std::string> more) const {
        std::vector<std::string> args = {pair_.exe.string(), pair_.msg.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    RunResult Cli(const std::string& command, std::vector<std::string> more) const {
        auto args = Game(std::move(more));
        args.insert(args.begin(), command);
        return RunCli(args, dir_.path());
    }
    std::string Export(const std::vector<std::string>& more = {}) const {
        auto args = more;
        args.insert(args.begin(), {"-o", "out.po"});
        const RunResult result = Cli("export", args);
        EXPECT_EQ(result.status, 0) << result.err;
        return ReadText(dir_.path() / "out.po");
    }
    RunResult Import(const std::string& po, std::vector<std::string> more = {}) const {
        WriteText(dir_.path() / "in.po", po);
        more.insert(more.begin(), "in.po");
        return Cli("import", more);
    }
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

TEST_F(CliTest, InfoShowsEditionBlocksAnomaliesAndTrailer) {
    const RunResult result = Cli("info", {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("판: PK"), std::string::npos);
    EXPECT_NE(result.out.find("시작 오프셋: 1949984"), std::string::npos);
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
    EXPECT_EQ(Cli("info", {"--start-offset", "1234"}).status, 2);
    EXPECT_EQ(Cli("export", {"-o", "x.po", "--blocks", "0,3"}).status, 2);
    EXPECT_EQ(Cli("export", {"-o", "x.po", "--blocks", "13"}).status, 2);
    EXPECT_EQ(RunCli({"frobnicate"}, dir_.path()).status, 2);
    for (const std::string command : {"info", "export", "import"}) {
        const RunResult help = RunCli({command, "--help"}, dir_.path());
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("--start-offset"), std::string::npos) << command;
    }
    EXPECT_NE(RunCli({"import", "--help"}, dir_.path()).out.find("--skip-stale"),
              std::string::npos);
}

TEST_F(CliTest, ExportPassesMsgfmtCheckAndHoldsEveryMessageInOrder) {
    const std::string po = Export();
    const RunResult check = RunTool("msgfmt", {"-c", "-o", "/dev/null", "out.po"}, dir_.path());
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(po.find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(po.find("X-Velmora-Edition: PK"), std::string::npos);
    EXPECT_NE(po.find("X-Velmora-Start-Offset: 1949984"), std::string::npos);
    EXPECT_LT(po.find("BLOCK01/MSG003"), po.find("BLOCK02/MSG001"));
    EXPECT_NE(po.find("BLOCK12/MSG003"), std::string::npos);
    const std::string text = MsgidOf(po, "BLOCK01/MSG001");
    EXPECT_EQ(text.substr(0, 16), "{01}{43}{31}{31}");
    EXPECT_EQ(text.substr(text.size() - 3), "|||");
    EXPECT_NE(po.find("#. " + std::to_string(SampleMessage(1, 1).size()) +
                      " bytes\n"
                      "msgctxt \"BLOCK01/MSG001\""),
              std::string::npos);
}

TEST_F(CliTest, ExportChoosesBlocksAndFills) {
    const std::string po = Export({"--blocks", "2,4-5", "--fill"});
    for (const char* ctx : {"BLOCK02/MSG001", "BLOCK04/MSG003", "BLOCK05/MSG001"}) {
        const std::size_t at = PositionOf(po, ctx, "msgstr");
        EXPECT_EQ(po.substr(at, po.find('\n', at) - at), "msgstr \"" + MsgidOf(po, ctx) + "\"");
    }
    for (const char* ctx : {"BLOCK01/MSG001", "BLOCK03/MSG001", "BLOCK06/MSG001"}) {
        EXPECT_EQ(po.find(ctx), std::string::npos) << ctx;
    }
}

TEST_F(CliTest, ExportNeverWritesOverAGameFile) {
    RememberFiles();
    const RunResult result = Cli("export", {"-o", pair_.msg.string()});
    EXPECT_EQ(result.status, 2);
    ExpectFilesUnchanged();
}

TEST_F(CliTest, UntouchedFilledAndRewrappedCataloguesChangeNothing) {
    RememberFiles();
    const std::string untouched = Export();
    RunResult result = Import(untouched);
    EXPECT_EQ(result.status, 0) << result.err;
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
    EXPECT_NE(direct.out.find("바뀐 메세지 2개"), std::string::npos) << direct.out;
}

// The import writes every change; the files then load, and a new export shows the
// translations as the texts, which import again without changing a byte.
TEST_F(CliTest, ImportCommitsEveryChangeAndANewExportShowsThem) {
    std::string po = Export();
    std::vector<std::pair<std::string, std::string>> texts;
    for (int block = 1; block <= 12; ++block) {
        for (int message = 1; message <= 3; ++message) {
            const std::string ctx = "BLOCK" + std::string(block < 10 ? "0" : "") +
                                    std::to_string(block) + "/MSG00" + std::to_string(message);
            texts.emplace_back(ctx, Lengthened(po, ctx, block % 2 ? "한 줄 더" : "산"));
            SetMsgstr(po, ctx, texts.back().second);
        }
    }
    const RunResult imported = Import(po);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("바뀐 메세지 36개"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("크기가 바뀐 블록 12개"), std::string::npos) << imported.out;
    EXPECT_EQ(Cli("info", {}).status, 0);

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
    std::string lineText;  // the entry's line holds this; its context's msgstr when empty
};

TEST_F(CliTest, EveryProblemRefusesTheWholeImportAndPointsAtTheEntry) {
    const std::string exported = Export();
    const auto setTo = [](const std::string& ctx, std::function<std::string(std::string)> make) {
        return [ctx, make](std::string& po) { SetMsgstr(po, ctx, make(MsgidOf(po, ctx))); };
    };
    const std::vector<ProblemCase> cases = {
        {"unknown context", "BLOCK01/MSG099",
         [](std::string& po) {
             SetMsgstr(po, "BLOCK01/MSG002", "바다|||");
             po.replace(po.find("BLOCK01/MSG002"), 14, "BLOCK01/MSG099");
         },
         "메세지 파일에 이런 메세지가 없습니다", ""},
        {"context twice", "BLOCK02/MSG001",
         [](std::string& po) {
             po += "\nmsgctxt \"BLOCK02/MSG001\"\nmsgid \"다른 원문\"\nmsgstr \"바다|||\"\n";
         },
         "같은 메세지의 항목이 두 번 있습니다", "msgstr \"바다|||\""},
        {"stale", "BLOCK02/MSG002",
         [](std::string& po) {
             const std::string ctx = "BLOCK02/MSG002";
             SetMsgstr(po, ctx, Lengthened(po, ctx, "산"));
             SetField(po, ctx, "msgid", Lengthened(po, ctx, "옛"));
         },
         "원문(msgid)이 지금의 메세지와 다릅니다", ""},
        {"no CP949 code", "BLOCK03/MSG001",
         setTo("BLOCK03/MSG001", [](std::string t) { return "ก" + t; }),
         "한글 코드(CP949)로 나타낼 수 없는 문자 'ก' (U+0E01, 열 1)", ""},
        {"bad token", "BLOCK03/MSG002",
         setTo("BLOCK03/MSG002", [](std::string t) { return "가{4x}" + t; }),
         "편집 창이 받지 않는 코드 표기가 있습니다 (열 2", ""},
        {"tokens differ", "BLOCK04/MSG001",
         setTo("BLOCK04/MSG001", [](std::string t) { return t.substr(4); }),
         "제어 코드나 ||| 구분자가 원문과 다릅니다 (1번째 코드: 원문 {01}, 번역 ", ""},
        {"block overflow", "BLOCK08/MSG002",
         [](std::string& po) {
             std::string many;
             for (int i = 0; i < 33000; ++i) {
                 many += "가";
             }
             SetMsgstr(po, "BLOCK08/MSG002", Lengthened(po, "BLOCK08/MSG002", many));
         },
         "BLOCK08의 오프셋이 65535를 ", ""},
    };
    RememberFiles();
    for (const ProblemCase& c : cases) {
        std::string po = exported;
        c.edit(po);
        const RunResult result = Import(po);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.err;
        const std::size_t line =
            c.lineText.empty() ? MsgstrLine(po, c.ctx) : LineOf(po, c.lineText);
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
    const std::size_t blockSize = 2 + 2 * 3 + SampleMessage(8, 1).size() +
                                  SampleMessage(8, 2).size() + SampleMessage(8, 3).size();
    // The last entry may reach 65535; the block's last message ends where the next begins.
    const std::size_t lastEntry = blockSize - SampleMessage(8, 3).size();
    std::string many;
    for (int i = 0; i < 40000; ++i) {
        many += "가";
    }
    SetMsgstr(po, "BLOCK08/MSG002", Lengthened(po, "BLOCK08/MSG002", many));
    SetMsgstr(po, ctx, Lengthened(po, ctx, "나"));
    const RunResult result = Import(po);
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
    SetMsgstr(po, tokens, MsgidOf(po, tokens).substr(4));
    RememberFiles();
    RunResult result = Import(po, {"--dry-run", "--skip-stale"});
    EXPECT_EQ(result.status, 1);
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
    po += "\nmsgctxt \"BLOCK01/MSG001\"\nmsgid \"unterminated\n";
    const std::size_t line = LineOf(po, "msgid \"unterminated");
    RememberFiles();
    const RunResult result = Import(po);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("in.po:" + std::to_string(line) + ":"), std::string::npos)
        << result.err;
    EXPECT_EQ(Cli("import", {"missing.po"}).status, 2);
    ExpectFilesUnchanged();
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
        return dir_.path() / "MESSAGE.DX.history" / name;
    }
};

TEST_F(CliHistoryTest, ImportIsRecordedAndUndoThenUndoOfTheUndoRestoreEveryByte) {
    const Files before = OnDisk();
    ImportLengthened("바다");
    const Files after = OnDisk();
    ASSERT_NE(after, before);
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
    const std::size_t undoLine = listing.find("000002  ");
    EXPECT_NE(listing.find("  되돌리기: PO 적용: 메세지 2개\n", undoLine), std::string::npos)
        << listing;
    EXPECT_LT(undoLine, listing.find("000001  ")) << "newest first:\n" << listing;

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

    RunResult undo = Undo({"--steps", "5"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("되돌릴 수 있는 단계는 2개입니다. 아무것도 바꾸지 않았습니다."),
              std::string::npos)
        << undo.err;
    EXPECT_EQ(OnDisk(), after);

    undo = Undo({"--steps", "2"});
    ASSERT_EQ(undo.status, 0) << undo.err;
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
    EXPECT_NE(History().find("변경 기록이 없습니다."), std::string::npos);
    RunResult undo = Undo();
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("되돌릴 변경 기록이 없습니다. 아무것도 바꾸지 않았습니다."),
              std::string::npos)
        << undo.err;

    ImportLengthened("바다");
    const Files after = OnDisk();
    std::string manifest = ReadText(StepFolder("000001") / "step");
    manifest[manifest.find("PO")] = 'X';
    WriteText(StepFolder("000001") / "step", manifest);
    EXPECT_NE(History().find("000001  [손상됨] "), std::string::npos) << History();
    undo = Undo();
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("손상"), std::string::npos) << undo.err;
    EXPECT_EQ(OnDisk(), after);
}

TEST_F(CliHistoryTest, ImportWritesNothingWhenItCannotRecordAStep) {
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
    ::setenv("VELMORA_HISTORY_STEPS", "2", 1);
    ImportLengthened("바다");
    ImportLengthened("산");
    ImportLengthened("들");
    ::unsetenv("VELMORA_HISTORY_STEPS");
    const std::string listing = History();
    EXPECT_NE(listing.find("000003  "), std::string::npos) << listing;
    EXPECT_NE(listing.find("000002  "), std::string::npos) << listing;
    EXPECT_EQ(listing.find("000001"), std::string::npos) << listing;
}

TEST_F(CliHistoryTest, UndoUsageErrorsExitTwoAndHelpNamesItsOptions) {
    EXPECT_EQ(Undo({"--steps", "0"}).status, 2);
    EXPECT_EQ(Undo({"--steps", "x"}).status, 2);
    const RunResult help = RunCli({"undo", "--help"}, dir_.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--steps"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--force"), std::string::npos) << help.out;
    EXPECT_EQ(RunCli({"history", "--help"}, dir_.path()).status, 0);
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
    EXPECT_EQ(po.find("BLOCK10"), std::string::npos);
    SetMsgstr(po, "BLOCK09/MSG001", Lengthened(po, "BLOCK09/MSG001", "가"));
    WriteText(dir.path() / "in.po", po);
    args = game;
    args.insert(args.begin(), {"import"});
    args.insert(args.end(), {"in.po", "--dry-run"});
    RunResult result = RunCli(args, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("BLOCK09/MSG001: 도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 "
                              "않습니다"),
              std::string::npos)
        << result.err;
    args.push_back("--allow-korean-length-change");
    result = RunCli(args, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(CliBinaryTest, LinksNoQt) {
    TempDir dir;
    const RunResult result = RunTool("ldd", {VELMORA_CLI_PATH}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("libgettextpo"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Qt"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace velmora::testing
