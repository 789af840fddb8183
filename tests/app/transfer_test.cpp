/*
 * Exercises the two commands that bring Korean-edition messages into a loaded PK pair: Direct
 * Copy, whose source, target and count are set by mnuDCopy items 0 to 2 and run by item 4, and
 * Data Transfer (mnuDtran), which copies fixed runs into blocks 6 to 8. Expected results are built
 * independently: WithCopiedRun and WithKoreanBaseTexts edit the block lists, and Rewritten lays
 * them out and patches the block table into the old executable bytes. The tests cover the order of
 * input checks, the Korean file dialog, refusals that leave both files unchanged, and a fault at
 * each file operation, after which either the whole old pair or the whole new pair must remain.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/edit/journal.h"
#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/words.h"
#include "form_test_support.h"
#include "support/fault_injecting_file_system.h"

namespace velmora::testing {
namespace {

using Blocks = std::vector<BlockMessages>;
using Texts = std::vector<std::u16string>;

const std::u16string kSourceLabel = u"원본 메세지 항목의 시작 위치";
const std::u16string kTargetLabel = u"대상 메세지 항목의 시작 위치";
const std::u16string kCountLabel = u"복사할 항목 갯수";
const std::u16string kKoreanTarget =
    u"도르벤4 한글판의 메세지파일을 대상으로는 수행할 수 없습니다.";
const std::u16string kBadOffsets = u"오프셋 데이터에 문제가 발견되어 작업을 수행할 수 없습니다.";
const std::u16string kWrongSize = u"메세지 파일의 크기가 다릅니다.";
const std::u16string kCopied = u"지정한 범위의 복사가 완료되었습니다.";
const std::u16string kTransferred = u"인물열전과 문화아이템 설명 데이터의 전송이 완료되었습니다.";

// Blocks and messages are numbered from 1, as in the captions; WithCopiedRun subtracts 1 before
// indexing.
struct Copy {
    int srcBlock;
    int srcFirst;
    int count;
    int dstBlock;
    int dstFirst;
};

// The PK blocks with a run of Korean messages in place of the target run.
Blocks WithCopiedRun(Blocks blocks, const Copy& c) {
    // The Korean layout is built once and shared by every later call.
    static const Blocks korean = KoreanBlocks();
    const BlockMessages& source = korean.at(static_cast<std::size_t>(c.srcBlock - 1));
    // copy_n overwrites in place, so the target block keeps its message count and the run must fit
    // inside it. For {6, 5, 4, 6, 3}, Korean messages 6-5 to 6-8 replace PK messages 6-3 to 6-6.
    std::copy_n(source.begin() + (c.srcFirst - 1), c.count,
                blocks.at(static_cast<std::size_t>(c.dstBlock - 1)).begin() + (c.dstFirst - 1));
    return blocks;
}

// The PK blocks with the Korean messages before 235, 338 and 338 in blocks 6, 7 and 8.
Blocks WithKoreanBaseTexts(Blocks blocks) {
    // Block b gets Korean messages 1 to firstKept-1 at the same positions, so block 6 takes
    // messages 1 to 234 and keeps PK messages from 235 on.
    const int firstKept[] = {235, 338, 338};
    for (int b = 6; b <= 8; ++b) {
        blocks = WithCopiedRun(std::move(blocks), {b, 1, firstKept[b - 6] - 1, b, 1});
    }
    return blocks;
}

struct Pair {
    Bytes exe;
    Bytes msg;
    // Defaulted equality lets EXPECT_EQ compare the whole byte contents of both files at once.
    friend bool operator==(const Pair&, const Pair&) = default;
};

class TransferTest : public FormTest {
  protected:
    // The Korean pair is written to its own subfolder, so it does not clash with the game.exe and
    // MESSAGE.DX that LoadBlocks writes in dir.
    TransferTest() : korean(WriteKoreanPair(dir.path() / "korean")) {}

    Pair OnDisk(const GamePair& pair) const { return {ReadFile(pair.exe), ReadFile(pair.msg)}; }
    // The pair a command must leave behind: the message file laid out from `blocks`, and
    // the executable as it was but for the block table.
    static Pair Rewritten(const Pair& before, const Blocks& blocks) {
        // Each block start is stored as a 32-bit value at kPkStartOffsetA + 4k, so the expected
        // executable differs from the old one only inside the block table.
        const MessageFileImage image = BuildMessageFile(blocks, true);
        Pair after{before.exe, image.bytes};
        for (std::size_t k = 0; k < image.blockStarts.size(); ++k) {
            store::PutInt32(after.exe, kPkStartOffsetA + 4 * k, image.blockStarts[k]);
        }
        return after;
    }
    GamePair LoadBlocks(const Blocks& blocks) {
        // Unlike LoadPk, this takes arbitrary block contents, such as messages sized to approach a
        // field's limit, and loads them through cmdLoad.
        const GamePair pair{dir.path() / "game.exe", dir.path() / "MESSAGE.DX", kPkStartOffsetA};
        const MessageFileImage image = BuildMessageFile(blocks, true);
        WriteFile(pair.exe, BuildExecutable(kPkStartOffsetA, image.blockStarts, kPkExecutableSize));
        WriteFile(pair.msg, image.bytes);
        PointAt(pair);
        form.cmdLoad_Click();
        return pair;
    }

    void Answer(const Texts& answers) {
        // The answers are consumed in order, one per input box the form shows.
        platform.inputAnswers.assign(answers.begin(), answers.end());
    }
    std::u16string& Caption(int index) {
        return form.mnuDCopy[static_cast<std::size_t>(index)].Caption;
    }
    Texts Captions() { return {Caption(0), Caption(1), Caption(2)}; }
    // Sets the three values through the input boxes, as a person would.
    void SetValues(const Copy& c) {
        // Items 0 and 1 each ask two boxes, block then message; item 2 asks one, the count.
        Answer({U(c.srcBlock), U(c.srcFirst)});
        form.mnuDCopy_Click(0);
        Answer({U(c.dstBlock), U(c.dstFirst)});
        form.mnuDCopy_Click(1);
        Answer({U(c.count)});
        form.mnuDCopy_Click(2);
    }
    // Both commands ask for the Korean message file through an open dialog, so its path is queued
    // before the click.
    void PickKorean() { platform.openAnswers.push_back(korean.msg.u16string()); }
    void StartCopy() {
        PickKorean();
        form.mnuDCopy_Click(4);
    }
    void Transfer() {
        PickKorean();
        form.mnuDtran_Click();
    }
    static bool LeftoversGone(const GamePair& pair) {
        // Once a command has finished, neither its temporary file nor its journal may remain.
        return !std::filesystem::exists(edit::TempPath(pair.msg)) &&
               !std::filesystem::exists(edit::JournalPath(pair.msg));
    }

    GamePair korean;
};

TEST_F(TransferTest, InputBoxesAskForEachValueAndWriteItsCaption) {
    LoadPk();
    form.Left = 120;
    form.Top = 240;
    Answer({U("6"), U("5")});
    form.mnuDCopy_Click(0);
    // " 8 " checks that surrounding spaces are trimmed before the number is read.
    Answer({U(" 8 "), U("800")});
    form.mnuDCopy_Click(1);
    Answer({U("60")});
    form.mnuDCopy_Click(2);

    // Message numbers are shown zero-padded to three digits, so 5 becomes 005.
    EXPECT_EQ(Captions(),
              (Texts{u"원본 메세지 항목의 시작 위치 : 6-005",
                     u"대상 메세지 항목의 시작 위치 : 8-800", u"복사할 항목 갯수 : 60"}));
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"원본 메세지 블록의 위치 입력 대화상자", u"원본 메세지 블록의 번호를 입력하세요.(1~9)"},
        // The source message is bounded by the Korean layout: block 6 holds 307.
        {u"원본 메세지 항목의 위치 입력 대화상자", u"원본 메세지 항목의 번호를 입력하세요.(1~307)"},
        {u"대상 메세지 블록의 위치 입력 대화상자", u"대상 메세지 블록의 번호를 입력하세요.(1~9)"},
        // The target message by the loaded file's block 8.
        {u"대상 메세지 항목의 위치 입력 대화상자", u"대상 메세지 항목의 번호를 입력하세요.(1~800)"},
        {u"복사할 항목 갯수 입력 대화상자", u"복사할 항목 갯수를 입력하세요.(1~999)"},
    };
    ASSERT_EQ(platform.inputBoxes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const platform::InputBoxRequest& box = platform.inputBoxes[i];
        EXPECT_EQ(box.title, expected[i].first);
        EXPECT_EQ(box.prompt, expected[i].second);
        EXPECT_EQ(box.defaultText, u"");
        // Each box sits a third of 9600 and a third of 5645 past the form's Left and Top, using
        // integer division: 120 + 3200 = 3320 and 240 + 1881 = 2121.
        EXPECT_EQ(box.left, 120 + 9600 / 3);
        EXPECT_EQ(box.top, 240 + 5645 / 3);
    }
    EXPECT_TRUE(Boxes().empty());
    // Setting a value shows no other message, so the message commands stay usable.
    EXPECT_TRUE(form.cmdOfs.Enabled);
    EXPECT_TRUE(form.cmdFind.Enabled);
}

TEST_F(TransferTest, UnusableAnswersLeaveTheCaptionAsItWas) {
    LoadPk();
    // PlanDirectCopy sets all three values without any input box, so the captions start from set
    // values and any change would show.
    form.PlanDirectCopy({app::MessagePosition{2, 7}, app::MessagePosition{3, 4}, 5});
    const Texts before = Captions();
    struct Case {
        int index;
        Texts answers;  // an empty answer is also what a cancelled box gives
    };
    // A failed first answer ends the command before the second box. 308 exceeds Korean block 6's
    // 307 messages, 801 exceeds PK block 8's 800, and the count must be a plain integer from 1 to
    // 999.
    const Case cases[] = {
        {0, {U("")}},
        {0, {U("   ")}},
        {0, {U("six")}},
        {0, {U("0")}},
        {0, {U("10")}},
        {0, {U("6"), U("")}},
        {0, {U("6"), U("308")}},
        {0, {U("6"), U("0")}},
        {0, {U("6"), U("5a")}},
        {1, {U("")}},
        {1, {U("12")}},
        {1, {U("8"), U("801")}},
        {1, {U("8"), U("x")}},
        {2, {U("")}},
        {2, {U("0")}},
        {2, {U("1000")}},
        {2, {U("-5")}},
        {2, {U("1e3")}},
    };
    for (const Case& c : cases) {
        Answer(c.answers);
        form.mnuDCopy_Click(c.index);
        EXPECT_EQ(Captions(), before) << c.index << ": " << c.answers.size() << " answers";
        // An empty queue after each case shows the command asked exactly as many boxes as answers
        // were given.
        EXPECT_TRUE(platform.inputAnswers.empty());  // every answer was asked for
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TransferTest, StartChecksTheValuesInOrderBeforeAskingForTheKoreanFile) {
    const GamePair pair = LoadPk();  // PK block 6 holds 345 messages
    const Pair files = OnDisk(pair);
    using app::MessagePosition;
    struct Case {
        const char* name;
        app::DirectCopyPlan plan;
        Texts boxes;
        bool asksForFile;
    };
    // Missing values are reported in the order source, target, count. The range checks then
    // require the source run to end within Korean block 6 (300 + 8 - 1 = 307) and the target run
    // within PK block 6 (338 + 8 - 1 = 345); when both overflow, only the source message is shown.
    const Case cases[] = {
        {"nothing set", {}, {u"원본 메세지 항목의 시작 위치를 지정해 주세요."}, false},
        {"only the source set",
         {MessagePosition{6, 1}, std::nullopt, std::nullopt},
         {u"대상 메세지 항목의 시작 위치를 지정해 주세요."},
         false},
        {"no count",
         {MessagePosition{6, 1}, MessagePosition{6, 1}, std::nullopt},
         {u"복사할 항목의 갯수를 지정해 주세요."},
         false},
        {"source run up to Korean message 307",
         {MessagePosition{6, 300}, MessagePosition{6, 1}, 8},
         {},
         true},
        {"source run one past",
         {MessagePosition{6, 300}, MessagePosition{6, 1}, 9},
         {u"원본 메세지 항목의 위치에서 복사 가능한 항목 숫자를 초과하였습니다."},
         false},
        {"target run up to PK message 345",
         {MessagePosition{6, 1}, MessagePosition{6, 338}, 8},
         {},
         true},
        {"target run one past",
         {MessagePosition{6, 1}, MessagePosition{6, 339}, 8},
         {u"대상 메세지 항목의 위치로 복사 가능한 항목 숫자를 초과하였습니다."},
         false},
        {"both runs past: the source first",
         {MessagePosition{6, 300}, MessagePosition{6, 339}, 9},
         {u"원본 메세지 항목의 위치에서 복사 가능한 항목 숫자를 초과하였습니다."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.boxes.clear();
        platform.openDialogs.clear();
        form.PlanDirectCopy(c.plan);
        if (c.asksForFile) {
            // A case that passes every check reaches the file dialog, which is cancelled here so
            // nothing is written.
            platform.openAnswers = {u""};  // cancelled
        }
        form.mnuDCopy_Click(4);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(platform.openDialogs.size(), c.asksForFile ? 1u : 0u);
    }
    EXPECT_EQ(OnDisk(pair), files);
}

TEST_F(TransferTest, KoreanFileIsAskedForAndMustHaveTheKoreanSize) {
    const GamePair pair = LoadPk();
    const Pair files = OnDisk(pair);
    form.PlanDirectCopy({app::MessagePosition{6, 1}, app::MessagePosition{6, 1}, 3});
    const std::filesystem::path wrongSize = dir.path() / "short.qx";
    Bytes shorter = ReadFile(korean.msg);
    // A Korean file one byte too short, so only its size is wrong.
    shorter.pop_back();
    WriteFile(wrongSize, shorter);
    struct Case {
        const char* name;
        std::u16string answer;
        Texts boxes;
    };
    // A cancel, a missing path and a folder all end the command silently; only an existing file of
    // the wrong size gives kWrongSize.
    const Case cases[] = {
        {"cancelled", u"", {}},
        {"missing file", (dir.path() / "none.qx").u16string(), {}},
        {"a folder", dir.path().u16string(), {}},
        {"one byte short", wrongSize.u16string(), {kWrongSize}},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Direct Copy", [&] { form.mnuDCopy_Click(4); }},
        {"Data Transfer", [&] { form.mnuDtran_Click(); }}};
    for (const auto& [command, run] : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ", " + c.name);
            platform.boxes.clear();
            platform.openDialogs.clear();
            platform.openAnswers = {c.answer};
            run();
            EXPECT_EQ(Boxes(), c.boxes);
            ASSERT_EQ(platform.openDialogs.size(), 1u);
            const platform::OpenFileRequest& dialog = platform.openDialogs[0];
            EXPECT_EQ(dialog.filter, u"MESSAGE.QX|message*.qx|");
            EXPECT_EQ(dialog.title, u"도르벤4 한글판의 메세지 파일 경로 검색");
            EXPECT_EQ(dialog.fileName, u"");
            EXPECT_TRUE(dialog.hideReadOnly);
        }
    }
    EXPECT_EQ(OnDisk(pair), files);
}

TEST_F(TransferTest, OffsetProblemsStopBothCommandsBeforeTheFileDialog) {
    const GamePair pair = LoadPk();
    Bytes msg = ReadFile(pair.msg);
    // Entry [2] of the block table is block 3's start offset in the message file.
    const std::int64_t third = (*store::ReadBlockTableAt(pair.exe, pair.startOffset))[2];
    // Entry 3 of block 3 falls below entry 2.
    store::PutWord(msg, static_cast<std::size_t>(third + 6), store::WordAt(msg, third + 2));
    WriteFile(pair.msg, msg);
    const Pair files = OnDisk(pair);
    form.PlanDirectCopy({app::MessagePosition{6, 1}, app::MessagePosition{6, 1}, 3});

    // The offset check runs before the Korean file is asked for, so each command shows kBadOffsets
    // and opens no dialog.
    form.mnuDCopy_Click(4);
    form.mnuDtran_Click();
    EXPECT_EQ(Boxes(), (Texts{kBadOffsets, kBadOffsets}));
    EXPECT_TRUE(platform.openDialogs.empty());
    EXPECT_EQ(OnDisk(pair), files);
}

TEST_F(TransferTest, KoreanEditionTargetIsRefusedByEveryItemAndPresetsOnlyJump) {
    const GamePair pair = LoadKorean();
    const Pair files = OnDisk(pair);
    platform.boxes.clear();
    // A third offset entry would normally let presets fill the captions (see the next test);
    // against a Korean target they still only jump.
    form.cmbOfs.AddItem(u"9264892");
    form.PlanDirectCopy({app::MessagePosition{6, 1}, app::MessagePosition{6, 1}, 3});
    const Texts captions = Captions();
    // Item 3 is a separator. Items 0, 1, 2 and 4 and Data Transfer each refuse with kKoreanTarget
    // before asking anything, giving five boxes.
    for (int index : {0, 1, 2, 4}) {
        form.mnuDCopy_Click(index);
    }
    form.mnuDtran_Click();
    EXPECT_EQ(Boxes(), Texts(5, kKoreanTarget));
    EXPECT_TRUE(platform.inputBoxes.empty());
    EXPECT_TRUE(platform.openDialogs.empty());

    form.shortcutMenu.Item("mnuSItem").Click();
    form.shortcutMenu.Group("mnuS_EvOrgi")[0].Click();
    // Korean 5-4 is list index 4 and item index 3, both zero-based.
    EXPECT_EQ(form.lstBlock.ListIndex(), 4);  // Korean 5-4
    EXPECT_EQ(form.cmbItem[4].ListIndex(), 3);
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(OnDisk(pair), files);
}

TEST_F(TransferTest, PresetsFillTheCaptionsOnlyWithThreeStartOffsets) {
    LoadPk();
    const Texts labels = {kSourceLabel, kTargetLabel, kCountLabel};
    // With only the two default offset entries, presets move the selection but leave the captions
    // at their bare labels.
    form.shortcutMenu.Group("mnuS_EvOrgi")[0].Click();
    form.shortcutMenu.Item("mnuSItem").Click();
    EXPECT_EQ(Captions(), labels);
    // PK 6-269 is block index 5 and item index 268.
    EXPECT_EQ(form.lstBlock.ListIndex(), 5);  // but the jumps happen: PK 6-269
    EXPECT_EQ(form.cmbItem[5].ListIndex(), 268);

    form.cmbOfs.AddItem(u"9264892");
    struct Case {
        const char* item;
        std::function<void()> click;
        Texts captions;
    };
    const Case cases[] = {
        {"first base event",
         [&] { form.shortcutMenu.Group("mnuS_EvOrgi")[0].Click(); },
         {kSourceLabel + u" : 5-004", kTargetLabel + u" : 5-001", kCountLabel + u" : 21"}},
        {"Goryeo opening without a preset",
         [&] { form.shortcutMenu.Group("mnuS_EvOrgi")[18].Click(); }, labels},
        {"general event",
         [&] { form.shortcutMenu.Group("mnuS_EvOrgiC")[9].Click(); },
         {kSourceLabel + u" : 8-571", kTargetLabel + u" : 8-779", kCountLabel + u" : 16"}},
        {"general event without a preset",
         [&] { form.shortcutMenu.Group("mnuS_EvOrgiC")[0].Click(); }, labels},
        {"specialties",
         [&] { form.shortcutMenu.Item("mnuSItem").Click(); },
         {kSourceLabel + u" : 6-235", kTargetLabel + u" : 6-269", kCountLabel + u" : 60"}},
    };
    for (const Case& c : cases) {
        // Every case starts from a set plan, so an item without a preset, which must show the bare
        // labels, clears the values rather than keeping them.
        form.PlanDirectCopy({app::MessagePosition{1, 1}, app::MessagePosition{1, 1}, 1});
        c.click();
        EXPECT_EQ(Captions(), c.captions) << c.item;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TransferTest, DirectCopyReplacesTheRunAndMovesEverythingAfterIt) {
    const Copy copies[] = {
        {6, 5, 4, 6, 3},      // longer Korean texts inside a block
        {7, 1, 1, 7, 345},    // the last message of a middle block
        {9, 176, 2, 9, 199},  // to the end of the Korean file and of PK block 9
    };
    for (const Copy& c : copies) {
        SCOPED_TRACE(::testing::Message() << c.srcBlock << "-" << c.srcFirst << " x" << c.count
                                          << " -> " << c.dstBlock << "-" << c.dstFirst);
        // A fresh PK pair for each case, since the previous copy rewrote the files.
        const GamePair pair = LoadPk();
        const Pair before = OnDisk(pair);
        // Selecting the target message first means the viewer must switch to the new bytes after
        // the copy.
        SelectMessage(c.dstBlock, c.dstFirst);
        platform.boxes.clear();
        SetValues(c);
        StartCopy();
        EXPECT_EQ(Boxes(), Texts{kCopied});
        const Blocks expected = WithCopiedRun(PkBlocks(), c);
        // Comparing whole files also checks that the messages after the run moved and the block
        // table was rewritten.
        EXPECT_EQ(OnDisk(pair), Rewritten(before, expected));
        EXPECT_TRUE(LeftoversGone(pair));
        // The viewer shows the copied message from the new file.
        EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(expected, c.dstBlock, c.dstFirst));
        EXPECT_EQ(Captions()[2], kCountLabel + u" : " + U(c.count));  // the values stay
    }
}

// A file that holds the largest values its fields allow.
TEST_F(TransferTest, DirectCopyThatWouldOverflowAFieldIsRefusedBeforeAnyWrite) {
    // Block 2 starts just below 65536: a longer last message of block 1 pushes it over.
    Blocks fullFirstBlock = PkBlocks();
    // 19 × 3445 = 65455 bytes of messages in block 1, so a longer message 20 carries block 2's
    // start past the limit.
    for (int i = 1; i <= 19; ++i) {
        fullFirstBlock[0][static_cast<std::size_t>(i - 1)] = SampleMessageOfLength(1, i, 3445);
    }
    // Message 12 of block 3 starts near 65535: longer messages before it push its entry over.
    Blocks fullThirdBlock = PkBlocks();
    // A 65000-byte message 11 puts message 12's entry near the 16-bit limit, and longer Korean
    // texts over messages 1 to 5 push it past 65535.
    fullThirdBlock[2][10] = SampleMessageOfLength(3, 11, 65000);
    struct Case {
        const char* name;
        Blocks blocks;
        Copy copy;
        std::u16string box;
    };
    const Case cases[] = {
        {"block 2 start",
         fullFirstBlock,
         {6, 1, 1, 1, 20},
         u"메세지 블록의 시작 위치가 허용 범위를 넘게 되어 복사할 수 없습니다."},
        {"offset entry",
         fullThirdBlock,
         {6, 1, 5, 3, 1},
         u"메세지 오프셋이 65535를 넘게 되어 복사할 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GamePair pair = LoadBlocks(c.blocks);
        const Pair files = OnDisk(pair);
        platform.boxes.clear();
        SetValues(c.copy);
        StartCopy();
        EXPECT_EQ(Boxes(), Texts{c.box});
        // Both files are byte-identical and no leftovers remain, so the check ran before any
        // write.
        EXPECT_EQ(OnDisk(pair), files);
        EXPECT_TRUE(LeftoversGone(pair));
    }
}

// A PK message file cut short inside block 11: the copy into block 6 cannot be checked, and
// the refusal says where the file is cut.
TEST_F(TransferTest, DirectCopyIntoAMessageFileCutShortNamesTheCut) {
    const GamePair pair = WritePk();
    // Cutting 5000 bytes leaves the file shorter than the table requires. The box names BLOCK11
    // and the size needed to read through it, table entry [11] (block 12's start), next to the
    // real size.
    const auto size = std::filesystem::file_size(pair.msg) - 5000;
    std::filesystem::resize_file(pair.msg, size);
    form.cmdLoad_Click();
    const Pair before = OnDisk(pair);
    SetValues({6, 5, 4, 6, 3});
    platform.boxes.clear();
    StartCopy();
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    EXPECT_EQ(
        Boxes(),
        Texts{u"메세지파일이 잘려 있어 길이를 변경할 수 없습니다. BLOCK11까지 "
              u"읽으려면 파일이 " +
              U((*table)[11]) + u"바이트는 되어야 하는데 " + U(static_cast<std::int64_t>(size)) +
              u"바이트입니다. 파일은 바뀌지 않았습니다.\r\n" + pair.msg.u16string()});
    EXPECT_EQ(OnDisk(pair), before);
}

TEST_F(TransferTest, DataTransferPutsTheKoreanBaseTextsInBlocksSixToEight) {
    const GamePair pair = LoadPk();
    const Pair before = OnDisk(pair);
    SelectMessage(7, 10);
    platform.boxes.clear();
    Transfer();
    EXPECT_EQ(Boxes(), Texts{kTransferred});
    const Blocks expected = WithKoreanBaseTexts(PkBlocks());
    const Pair transferred = Rewritten(before, expected);
    EXPECT_EQ(OnDisk(pair), transferred);
    EXPECT_TRUE(LeftoversGone(pair));
    // The viewer reads the selected message 7-10 again from the rewritten file.
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(expected, 7, 10));

    // The second time there is nothing left to change.
    Transfer();
    EXPECT_EQ(OnDisk(pair), transferred);
}

TEST_F(TransferTest, DataTransferRefusesAPkFileWithTooFewMessages) {
    PkOptions options;
    // counts[7] is block 8, one message short of the 338 the transfer requires.
    options.counts[7] = 337;
    const GamePair pair = LoadPk(options);
    const Pair files = OnDisk(pair);
    platform.boxes.clear();
    Transfer();
    EXPECT_EQ(Boxes(), Texts{u"BLOCK08의 메세지가 338개보다 적어 데이터를 전송할 수 없습니다."});
    EXPECT_EQ(OnDisk(pair), files);
}

// Every file operation of both commands, from the reload to the last clean-up, fails once.
// Before the new message file is in place both files stay as they were; after it, both hold
// the new pair. The user is told which.
TEST_F(TransferTest, FailureAtAnyFileOperationLeavesTheOldOrTheNewPairWhole) {
    const Copy copy = {6, 5, 4, 6, 3};
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Direct Copy", [&] { StartCopy(); }}, {"Data Transfer", [&] { Transfer(); }}};
    const std::vector<Blocks> results = {WithCopiedRun(PkBlocks(), copy),
                                         WithKoreanBaseTexts(PkBlocks())};
    store::RealFileSystem real;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        int oldPairs = 0;
        bool succeeded = false;
        for (int n = 1; !succeeded && n < 100; ++n) {
            SCOPED_TRACE(::testing::Message() << commands[k].first << ", operation " << n);
            // Setup and loading use the real file system, so only the command itself meets the
            // fault.
            form.UseFileSystem(real);
            const GamePair pair = LoadPk();
            SetValues(copy);
            const Pair before = OnDisk(pair);
            platform.boxes.clear();
            platform.openDialogs.clear();
            store::FaultInjectingFileSystem failing(real, n);
            form.UseFileSystem(failing);
            commands[k].second();
            form.UseFileSystem(real);
            // operations() counts the operations performed; fewer than n means the nth one never
            // happened.
            succeeded = failing.operations() < n;
            if (platform.openDialogs.empty()) {
                // An unused answer would otherwise be taken by the next iteration's dialog.
                platform.openAnswers.clear();  // it failed before the Korean file was asked for
            }

            const Texts boxes = Boxes();
            ASSERT_FALSE(boxes.empty());
            const std::u16string& doneText = k == 0 ? kCopied : kTransferred;
            // The success box decides which pair is expected: with it both files must hold the new
            // pair, without it both must be unchanged.
            if (std::find(boxes.begin(), boxes.end(), doneText) != boxes.end()) {
                EXPECT_EQ(OnDisk(pair), Rewritten(before, results[k]));
            } else {
                EXPECT_EQ(OnDisk(pair), before);
                ++oldPairs;
            }
            // The temporary file must never remain after a failure, but a journal may, so it is
            // removed before the next load.
            EXPECT_FALSE(std::filesystem::exists(edit::TempPath(pair.msg)));
            std::filesystem::remove(edit::JournalPath(pair.msg));  // settled at the next load
        }
        EXPECT_TRUE(succeeded) << commands[k].first;
        // More than ten fault positions fell before the new message file was in place.
        EXPECT_GT(oldPairs, 10) << commands[k].first;
    }
}

}  // namespace
}  // namespace velmora::testing
