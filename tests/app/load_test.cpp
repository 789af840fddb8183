
/*
 * Tests the main window's loading of an executable and message file pair through FormTest's window
 * and scripted platform. A successful load fills the block and message lists and the captions, and
 * shows the first message. Each kind of bad input gives one box, moves the focus and fills no
 * list. Further tests cover message counts above the limit, a table that does not match the
 * message file, falling offsets, read-only files, the Korean edition's restrictions, and a reload
 * that refills only the message lists whose count changed.
 */
#include <functional>

#include "core/store/block_table.h"
#include "core/store/words.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

using LoadTest = FormTest;

// Keeps only the printable ASCII bytes 0x20 to 0x7E and drops the rest. It is used only in a
// failure message.
std::u16string Ascii(const Bytes& bytes) {
    std::u16string text;
    for (std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char16_t>(b);
        }
    }
    return text;
}

void PatchTableEntry(const GamePair& pair, int entry, std::int32_t value) {
    Bytes exe = ReadFile(pair.exe);
    // Table entries are 4-byte integers from the start offset, so entry k sits at startOffset +
    // 4k; entry 1 is block 2's start.
    store::PutInt32(exe, static_cast<std::size_t>(pair.startOffset + 4 * entry), value);
    WriteFile(pair.exe, exe);
}

TEST_F(LoadTest, LoadingAPkPairListsBlocksAndMessagesAndShowsTheFirstMessage) {
    const GamePair pair = LoadPk();
    EXPECT_TRUE(platform.boxes.empty());
    ASSERT_EQ(form.lstBlock.ListCount(), 12);
    // The block list shows "BLOCK" and a two-digit, one-based number.
    EXPECT_EQ(form.lstBlock.List(0), u"BLOCK01");
    EXPECT_EQ(form.lstBlock.List(11), u"BLOCK12");
    const PkOptions options;
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(form.cmbItem[k].ListCount(), options.counts[k]) << k;
    }
    // List labels are one-based, so index 799 of block 8's list is MSG800.
    EXPECT_EQ(form.cmbItem[7].List(799), u"MSG800");
    EXPECT_EQ(form.lstBlock.ListIndex(), 0);
    EXPECT_EQ(form.cmbItem[0].ListIndex(), 0);
    EXPECT_TRUE(form.cmbItem[0].Visible);
    // Only the selected block's message list is visible.
    EXPECT_FALSE(form.cmbItem[1].Visible);

    const auto image = BuildMessageFile(PkBlocks(), true);
    // The first message starts just past the count word and one 2-byte entry per message. With
    // block 1's 20 messages that is 2 + 40 = 42.
    const std::int32_t firstOffset = 2 + 2 * options.counts[0];
    EXPECT_EQ(form.Frame2.Caption, u"메세지 항목 선택(총 20개)");
    // bofs and ofs are both the first message's start. Block 1 starts at 0, so its size equals
    // block 2's start.
    EXPECT_EQ(form.Frame3.Caption, u"메세지 BLOCK01/MSG001의 내용 보기 (bofs:" + U(firstOffset) +
                                       u", ofs:" + U(firstOffset) + u", bsize:" +
                                       U(image.blockStarts[1]) + u")");
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 1, 1));
    EXPECT_NE(form.txtView.Text.find(u"B01M001\r\n"), std::u16string::npos);
    EXPECT_NE(form.txtView.Text.find(u"\xB098"), std::u16string::npos)  // 나, in the sample text
        << Ascii(form.viewer.Message().bytes).size();
    EXPECT_TRUE(form.mnuShortcut.Enabled);
    EXPECT_TRUE(form.mnuDtran.Enabled);
    EXPECT_TRUE(form.mnuDcpy.Enabled);
    EXPECT_TRUE(form.cmdOfs.Enabled);
    EXPECT_TRUE(form.cmdFind.Enabled);
    EXPECT_TRUE(form.optEdit.Enabled);
    EXPECT_FALSE(form.session.KoreanEdition());
    EXPECT_TRUE(form.session.OffsetAnomalies().empty());
}

struct Refusal {
    const char* name;
    std::function<void(app::MainForm&, const GamePair&)> arrange;
    std::u16string message;
    // Name of the control expected to get the focus, as the platform records it.
    std::string focus;  // empty: the focus is not moved
};

TEST_F(LoadTest, EachRefusalShowsItsMessageMovesTheFocusAndLoadsNothing) {
    const GamePair pair = WritePkPair(dir.path());
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(pair.exe));
    // Every case starts from valid paths and changes one thing, so each message is tied to a
    // single fault.
    const std::vector<Refusal> cases = {
        {"blank executable path", [](auto& f, auto&) { f.txtSrc[0].Text = u"   "; },
         u"실행파일 경로를 입력하세요.", "txtSrc(0)"},
        {"blank message path", [](auto& f, auto&) { f.txtSrc[1].Text = u""; },
         u"메세지파일 경로를 입력하세요.", "txtSrc(1)"},
        {"missing executable",
         [](auto& f, auto& p) { f.txtSrc[0].Text = (p.exe.parent_path() / "x.exe").u16string(); },
         u"실행파일 경로가 잘못되었습니다.", "txtSrc(0)"},
        {"executable path is a folder",
         [](auto& f, auto& p) { f.txtSrc[0].Text = p.exe.parent_path().u16string(); },
         u"실행파일 경로가 잘못되었습니다.", "txtSrc(0)"},
        {"missing message file",
         [](auto& f, auto& p) { f.txtSrc[1].Text = p.msg.u16string() + u"X"; },
         u"메세지파일 경로가 잘못되었습니다.", "txtSrc(1)"},
        {"start offset not a number", [](auto& f, auto&) { f.cmbOfs.Text = u"19499x4"; },
         u"시작 오프셋이 잘못되었습니다. 0 이상의 10진수 숫자를 입력하세요.", "cmbOfs"},
        {"negative start offset", [](auto& f, auto&) { f.cmbOfs.Text = u"-4"; },
         u"시작 오프셋이 잘못되었습니다. 0 이상의 10진수 숫자를 입력하세요.", "cmbOfs"},
        {"executable one byte too short",
         [length](auto& f, auto&) { f.cmbOfs.Text = U(length - 47); },
         u"올바른 도르벤4PK의 실행파일이 아닙니다.", "txtSrc(0)"},
        {"first entry not zero", [](auto& f, auto&) { f.cmbOfs.Text = u"0"; },
         u"시작 오프셋 주소가 잘못되었습니다.", ""},
        {"second block beyond 65535", [](auto&, auto& p) { PatchTableEntry(p, 1, 65536); },
         u"시작 오프셋 주소가 잘못되었습니다.", ""},
        {"fall in the table", [](auto&, auto& p) { PatchTableEntry(p, 5, 10); },
         u"메세지 블록에 대한 오프셋 데이터에 문제가 있습니다.", ""},
    };
    // Each case gets a fresh platform and window, so the boxes and focus belong to that case
    // alone.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform fresh;
        app::MainForm window(fresh);
        window.Form_Load();
        // Rewrites the pair so table patches from an earlier case do not carry over.
        WritePkPair(dir.path());
        window.txtSrc[0].Text = pair.exe.u16string();
        window.txtSrc[1].Text = pair.msg.u16string();
        c.arrange(window, pair);
        window.cmdLoad_Click();
        ASSERT_EQ(fresh.boxes.size(), 1u);
        EXPECT_EQ(fresh.boxes[0].text, c.message);
        EXPECT_EQ(fresh.boxes[0].title, u"도르벤4PK 메세지 에디터 v1.0");
        EXPECT_FALSE(fresh.boxes[0].yesNo);
        EXPECT_EQ(fresh.LastFocus(), c.focus);
        // Whatever the refusal, nothing is loaded and the controls that need a load stay disabled.
        EXPECT_EQ(window.lstBlock.ListCount(), 0);
        EXPECT_EQ(window.cmbItem[0].ListCount(), 0);
        EXPECT_FALSE(window.optEdit.Enabled);
        EXPECT_FALSE(window.cmdFind.Enabled);
        EXPECT_FALSE(window.mnuShortcut.Enabled);
    }
}

TEST_F(LoadTest, ExecutableExactlyLongEnoughForTheTablePassesThePathCheck) {
    const GamePair pair = WritePk();
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(pair.exe));
    // The table holds 12 entries of 4 bytes: 48 bytes from the start offset fit, and 47 do not.
    form.cmbOfs.Text = U(length - 48);
    EXPECT_TRUE(form.CheckPaths());
    form.cmbOfs.Text = U(length - 47);
    EXPECT_FALSE(form.CheckPaths());
}

TEST_F(LoadTest, CountOf999IsLoadedAnd1000IsRefusedLeavingTheListsAlone) {
    PkOptions options;
    // 999 is the largest count a block may have.
    options.counts[1] = 999;
    LoadPk(options);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(form.cmbItem[1].ListCount(), 999);
    EXPECT_EQ(form.cmbItem[1].List(998), u"MSG999");

    // Another program raises block 2's count to 1000.
    Bytes msg = ReadFile(form.txtSrc[1].Text);
    // Block 2's table entry points at its count word in the message file.
    const auto table = store::ReadBlockTableAt(form.txtSrc[0].Text, kPkStartOffsetA);
    store::PutWord(msg, static_cast<std::size_t>((*table)[1]), 1000);
    WriteFile(form.txtSrc[1].Text, msg);
    form.cmdLoad_Click();
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::u16string>{u"메세지 블록2의 메세지 갯수가 허용량을 초과했습니다."}));
    // The refused load leaves the lists from the previous load untouched.
    EXPECT_EQ(form.cmbItem[1].ListCount(), 999);
    EXPECT_EQ(form.lstBlock.ListCount(), 12);
}

// One foreign byte in the executable's table moves a block start off the block: the load
// names the executable's table, not the message file's block it then misreads (a count above
// 999, or entries that fall), and fills no list.
TEST_F(LoadTest, AForeignByteInTheExecutablesTableIsBlamedOnTheTable) {
    struct Case {
        int entry;
        std::int32_t shift;
    };
    // Entries 1, 5 and 8 are the starts of blocks 2, 6 and 9; each is moved by 1, 16 or 256 bytes
    // so it no longer lands on a block.
    for (const Case c : {Case{1, 1}, Case{5, 16}, Case{8, 256}}) {
        SCOPED_TRACE(c.entry);
        TempDir folder;
        const GamePair pair = WritePkPair(folder.path());
        const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
        const std::int32_t moved = (*table)[static_cast<std::size_t>(c.entry)] + c.shift;
        PatchTableEntry(pair, c.entry, moved);
        PointAt(pair);
        platform.boxes.clear();
        form.cmdLoad_Click();
        EXPECT_EQ(Boxes(),
                  std::vector<std::u16string>{
                      u"실행파일의 메세지 블록 테이블이 메세지파일과 맞지 않습니다. 테이블의 "
                      u"BLOCK" +
                      U(c.entry < 9 ? "0" : "") + U(c.entry + 1) + u" 시작 위치 " + U(moved) +
                      u"에서 메세지 블록이 시작하지 않습니다. 실행파일이 손상되었거나 이 "
                      u"메세지파일의 실행파일이 아닌지 확인하세요.\r\n" +
                      pair.exe.u16string() + u" (시작 오프셋 1949984)"});
        EXPECT_EQ(form.lstBlock.ListCount(), 0);
    }
}

TEST_F(LoadTest, LastMessageOfBlock12StopsBeforeTheTrailerOnlyWhenThereIsOne) {
    for (bool trailer : {true, false}) {
        SCOPED_TRACE(trailer);
        PkOptions options;
        options.withTrailer = trailer;
        const GamePair pair = LoadPk(options);
        SelectMessage(12, 135);
        EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(options), 12, 135));
        const auto image = BuildMessageFile(PkBlocks(options), trailer);
        // Block 12's size runs to the end of the file, minus 20 bytes when the file has a trailer.
        const auto blockSize = static_cast<std::int64_t>(image.bytes.size()) -
                               image.blockStarts[11] - (trailer ? 20 : 0);
        EXPECT_NE(form.Frame3.Caption.find(u"bsize:" + U(blockSize) + u")"), std::u16string::npos);
        EXPECT_TRUE(form.optEdit.Enabled);
    }
}

TEST_F(LoadTest, OffsetFallIsReportedForTheSelectedBlockOnEveryMessageSelection) {
    const GamePair pair = WritePk();
    // Message 6 of block 3 gets an entry below message 5's.
    Bytes msg = ReadFile(pair.msg);
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    // Entry 6 lies at block start + 12; entry 5 is the word just before it.
    const std::size_t entry6 = static_cast<std::size_t>((*table)[2]) + 2 * 6;
    const std::uint16_t entry5 = store::WordAt(msg, static_cast<std::int64_t>(entry6) - 2);
    // One byte below message 5's start, so message 6's entry falls behind it.
    store::PutWord(msg, entry6, static_cast<std::uint16_t>(entry5 - 1));
    WriteFile(pair.msg, msg);

    form.cmdLoad_Click();
    // The fall is only recorded at load; nothing is shown while block 1 is selected.
    EXPECT_TRUE(platform.boxes.empty());  // block 1 is selected
    EXPECT_EQ(form.session.OffsetAnomalies(), "3:5:" + std::to_string(entry5) + ":");

    // Selecting block 3 reports its 6th offset, and selecting a message in it reports it again.
    form.lstBlock.SetListIndex(2);
    EXPECT_EQ(Boxes(),
              (std::vector<std::u16string>{u"메세지 블록3의 6번째 오프셋에 문제가 있습니다."}));
    form.cmbItem[2].SetListIndex(3);
    EXPECT_EQ(platform.boxes.size(), 2u);

    // Message 5 runs to its third separator; message 6 follows the fall: neither is editable.
    form.cmbItem[2].SetListIndex(4);
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 3, 5));
    EXPECT_FALSE(form.optEdit.Enabled);
    form.cmbItem[2].SetListIndex(5);
    EXPECT_FALSE(form.optEdit.Enabled);
    // Message 7's entry is past the fall, so it can be edited again.
    form.cmbItem[2].SetListIndex(6);
    EXPECT_TRUE(form.optEdit.Enabled);
}

TEST_F(LoadTest, ReadOnlyGameFilesBecomeWritable) {
    const GamePair pair = WritePk();
    for (const auto& path : {pair.exe, pair.msg}) {
        // Removes every write permission before the load.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    }
    form.cmdLoad_Click();
    for (const auto& path : {pair.exe, pair.msg}) {
        const auto perms = std::filesystem::status(path).permissions();
        // After the load, the owner can write to each file again.
        EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    }
}

TEST_F(LoadTest, KoreanEditionIsAnnouncedOnLoadOnlyAndRestrictsTheMenus) {
    LoadKorean();
    EXPECT_EQ(Boxes(),
              (std::vector<std::u16string>{
                  u"도르벤4 한글판의 실행파일입니다.\r\n정상 동작을 보장할 수 없으며, 일부 "
                  u"기능이 제한됩니다."}));
    EXPECT_TRUE(form.session.KoreanEdition());
    EXPECT_EQ(form.lstBlock.ListCount(), 12);
    EXPECT_EQ(form.cmbItem[8].ListCount(), 177);
    EXPECT_FALSE(form.mnuDtran.Enabled);
    EXPECT_FALSE(form.mnuDcpy.Enabled);
    EXPECT_TRUE(form.mnuShortcut.Enabled);
    for (const auto* hidden :
         {&form.shortcutMenu.Item("mnuS_MName2"), &form.shortcutMenu.Item("mnuS_MDoc2"),
          &form.shortcutMenu.Item("mnuS_Item2"), &form.shortcutMenu.Item("mnuS_EvPK"),
          &form.shortcutMenu.Item("mnuS_EvPKC"), &form.shortcutMenu.Item("mnuS_EvNewK"),
          &form.shortcutMenu.Item("mnuPlayText"), &form.shortcutMenu.Item("mnuS_EvQuiz"),
          &form.mnuListEXE[2], &form.mnuListEXE[3]}) {
        EXPECT_FALSE(hidden->Visible) << hidden->FullName();
    }
    EXPECT_TRUE(form.shortcutMenu.Item("mnuS_MName").Visible);

    // Selecting messages in block 9 and block 5 adds no box: the announcement appears only on
    // load.
    SelectMessage(9, 177);
    SelectMessage(5, 3);
    EXPECT_EQ(platform.boxes.size(), 1u);
    // Block 9 runs to the end of the file.
    SelectMessage(9, 1);
    EXPECT_NE(form.Frame3.Caption.find(u"bsize:34432)"), std::u16string::npos);
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(KoreanBlocks(), 9, 1));

    // Loading a PK pair afterwards shows the PK menus again.
    LoadPk();
    EXPECT_FALSE(form.session.KoreanEdition());
    EXPECT_TRUE(form.shortcutMenu.Item("mnuS_EvPK").Visible);
    EXPECT_TRUE(form.mnuListEXE[3].Visible);
    EXPECT_TRUE(form.mnuDcpy.Enabled);
}

TEST_F(LoadTest, KoreanBlockLimitLandsOnBlock9) {
    LoadKorean();
    platform.boxes.clear();
    // Index 9 is block 10, past the Korean edition's nine blocks, so the selection moves back to
    // block 9's first message.
    form.lstBlock.SetListIndex(9);
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::u16string>{u"도르벤4 한글판의 메세지 블록 범위(1-9)를 초과하였습니다."}));
    EXPECT_EQ(form.lstBlock.ListIndex(), 8);
    EXPECT_TRUE(form.cmbItem[8].Visible);
    EXPECT_FALSE(form.cmbItem[9].Visible);
    EXPECT_EQ(form.Frame3.Caption.rfind(u"메세지 BLOCK09/MSG001의 내용 보기", 0), 0u);
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(KoreanBlocks(), 9, 1));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A load keeps a message list whose count stayed (its selection is dropped, as a refill
// would drop it) and refills one whose count changed.
TEST_F(FormTest, LoadRefillsOnlyTheMessageListsWhoseCountChanged) {
    LoadPk();
    SelectMessage(4, 9);
    // Revisions of every message list before the second load, to see which lists were refilled.
    std::vector<std::uint64_t> revisions;
    for (const auto& box : form.cmbItem) {
        revisions.push_back(box.Revision());
    }
    PkOptions options;
    options.counts[1] = 999;  // block 2 grows to the most a block holds
    LoadPk(options);
    for (std::size_t k = 0; k < form.cmbItem.size(); ++k) {
        SCOPED_TRACE(k);
        // Only block 2's list, whose count changed, gets a new revision.
        EXPECT_EQ(form.cmbItem[k].Revision() != revisions[k], k == 1);
        // After the load only block 1 has a selection; block 4's earlier choice of message 9 is
        // dropped.
        EXPECT_EQ(form.cmbItem[k].ListIndex(), k == 0 ? 0 : -1);
        EXPECT_EQ(form.cmbItem[k].ListCount(), options.counts[k]);
    }
    EXPECT_EQ(form.cmbItem[1].List(998), u"MSG999");
    form.lstBlock.SetListIndex(3);
    // Going back to block 4 shows its first message.
    EXPECT_EQ(form.cmbItem[3].ListIndex(), 0);  // shown from its first message again
}

}  // namespace
}  // namespace velmora::testing
