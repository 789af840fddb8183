/*
 * Tests how the viewer reads and shows messages of a loaded pair: the message remembered for each
 * block, text decoding, the offset caption, the one-time repair of a message that ends in a lead
 * byte, damaged and empty blocks, and files changed or removed between commands. WriteCustomPk
 * builds pairs from edited block lists, and EntryOnDisk reads a message's offset entry straight
 * from the file, so a test can tell whether the viewer wrote anything.
 */
#include "core/store/block_table.h"
#include "core/store/words.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

using ViewerTest = FormTest;

// These fixtures end each message with three 0x05 bytes; txtView shows them as \x05 characters.
const Bytes kClose = {0x05, 0x05, 0x05};

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes a PK pair whose message file is built from the given blocks.
GamePair WriteCustomPk(const std::filesystem::path& dir, const std::vector<BlockMessages>& blocks) {
    GamePair pair = WritePkPair(dir);
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
    return pair;
}

std::uint16_t EntryOnDisk(const GamePair& pair, int block, int message) {
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const Bytes msg = ReadFile(pair.msg);
    // A block starts with its message count, and message n's 16-bit entry follows at block start +
    // 2n.
    return store::WordAt(msg, (*table)[static_cast<std::size_t>(block - 1)] + 2 * message);
}

TEST_F(ViewerTest, EachBlockRemembersItsMessage) {
    LoadPk();
    SelectMessage(3, 7);
    // Switching to block 5 shows its first message; going back to block 3 restores message 7 (item
    // index 6).
    form.lstBlock.SetListIndex(4);
    EXPECT_EQ(form.Frame3.Caption.rfind(u"메세지 BLOCK05/MSG001의", 0), 0u);
    form.lstBlock.SetListIndex(2);
    EXPECT_EQ(form.cmbItem[2].ListIndex(), 6);
    EXPECT_EQ(form.Frame3.Caption.rfind(u"메세지 BLOCK03/MSG007의", 0), 0u);
    EXPECT_EQ(form.Frame2.Caption, u"메세지 항목 선택(총 12개)");
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 3, 7));
}

TEST_F(ViewerTest, ChoosingABlockWhileEditingClosesThePanelFirst) {
    LoadPk();
    SelectMessage(2, 3);
    form.OpenEditPanel();
    platform.focusHistory.clear();
    form.lstBlock.SetListIndex(3);
    EXPECT_EQ(form.Height, 5645);
    EXPECT_FALSE(form.Frame4.Visible);
    ASSERT_FALSE(platform.focusHistory.empty());
    // The panel is closed before the block changes, so the first focus change is the close
    // command's move to lstBlock.
    EXPECT_EQ(platform.focusHistory.front(), "lstBlock");  // from the panel's close command
    EXPECT_EQ(form.Frame3.Caption.rfind(u"메세지 BLOCK04/MSG001의", 0), 0u);
}

TEST_F(ViewerTest, ViewTextShowsLineBreaksAndBlanksOutControlCharacters) {
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[0][0] = Concat({0x41, 0x0A, 0x42, 0x00, 0x09, 0x43, 0xB0, 0xA1}, kClose);
    PointAt(WriteCustomPk(dir.path(), blocks));
    form.cmdLoad_Click();
    // 0x0A becomes \r\n, 0x00 and 0x09 each become a space, and B0 A1 is decoded as CP949 into 가.
    EXPECT_EQ(form.txtView.Text, u"A\r\nB  C가\x05\x05\x05");
}

TEST_F(ViewerTest, CaptionShowsTheOffsetEntryUnsigned) {
    std::vector<BlockMessages> blocks = PkBlocks();
    // Block 1: a long first message puts the second one past 32767.
    blocks[0] = {SampleMessageOfLength(1, 1, 40000), SampleMessage(1, 2)};
    const GamePair pair = WriteCustomPk(dir.path(), blocks);
    PointAt(pair);
    form.cmdLoad_Click();
    SelectMessage(1, 2);
    // 2 bytes of count + 2 entries × 2 bytes + 40000 = 40006, above 32767, so the caption must
    // show it unsigned; bsize adds message 2's length.
    const std::int64_t entry = 2 + 2 * 2 + 40000;
    EXPECT_EQ(form.Frame3.Caption,
              u"메세지 BLOCK01/MSG002의 내용 보기 (bofs:" + U(entry) + u", ofs:" + U(entry) +
                  u", bsize:" + U(entry + static_cast<std::int64_t>(SampleMessage(1, 2).size())) +
                  u")");
}

TEST_F(ViewerTest, MessageEndingInALeadByteGivesItBackToTheNextMessageOnce) {
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[2][3] = Concat(Cp949("가나다"), kClose);  // message 4 starts with a lead byte
    GamePair pair = WriteCustomPk(dir.path(), blocks);
    // Message 4's entry is one too far: message 3 ends in 05 B0.
    Bytes msg = ReadFile(pair.msg);
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const std::size_t entry4 = static_cast<std::size_t>((*table)[2]) + 2 * 4;
    const std::uint16_t original = store::WordAt(msg, static_cast<std::int64_t>(entry4));
    // Raising entry 4 by one makes message 3 end with message 4's first byte, a lead byte.
    store::PutWord(msg, entry4, static_cast<std::uint16_t>(original + 1));
    WriteFile(pair.msg, msg);
    PointAt(pair);
    form.cmdLoad_Click();

    std::u16string captionWhileOpen;
    std::uint16_t entryWhileOpen = 0;
    // onBox runs while a box is shown, capturing the caption and the entry on disk at that moment.
    platform.onBox = [&](const ShownBox&) {
        captionWhileOpen = form.Frame3.Caption;
        entryWhileOpen = EntryOnDisk(pair, 3, 4);
    };
    SelectMessage(3, 3);
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::u16string>{u"MSG004의 오프셋에서 문제를 발견하여 값을 수정하였습니다."}));
    EXPECT_EQ(captionWhileOpen.rfind(u"메세지 BLOCK03/MSG003의 내용 보기 (bofs:", 0), 0u);
    // While the box is open the caption ends in ")>>>".
    EXPECT_EQ(captionWhileOpen.substr(captionWhileOpen.size() - 4), u")>>>");
    // The entry is already back at its original value on disk when the repair is announced.
    EXPECT_EQ(entryWhileOpen, original) << "announced before the repair was on disk";
    EXPECT_EQ(EntryOnDisk(pair, 3, 4), original);
    // The next message is shown, starting with its first syllable again.
    EXPECT_EQ(form.cmbItem[2].ListIndex(), 3);
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(blocks, 3, 4));
    EXPECT_EQ(form.txtView.Text.substr(0, 3), u"가나다");
    EXPECT_TRUE(form.optEdit.Enabled);

    // Message 3 is whole again: no second repair.
    SelectMessage(3, 3);
    // The box count stays at one: no second repair or message.
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(blocks, 3, 3));
    EXPECT_EQ(EntryOnDisk(pair, 3, 4), original);
}

// Block 12 is cut inside its header: message 2 ends in 05 and a lead byte, but the entry of
// message 3 runs past the end of the file. Viewing reports the damage and writes nothing.
TEST_F(ViewerTest, AnEntryCutByTheEndOfTheFileIsReportedAsDamagedNotRepaired) {
    PkOptions options;
    options.withTrailer = false;
    const GamePair pair = WritePk(options);
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    const auto block12 = static_cast<std::size_t>((*table)[11]);
    // count 3; entry 1 = 05 B0 (message 2's bytes), entry 2 = 2, and one byte of entry 3 = 4.
    Bytes msg = ReadFile(pair.msg);
    msg.resize(block12);
    msg.insert(msg.end(), {0x03, 0x00, 0x05, 0xB0, 0x02, 0x00, 0x04});
    WriteFile(pair.msg, msg);
    form.cmdLoad_Click();
    SelectMessage(12, 2);
    ASSERT_FALSE(platform.boxes.empty());
    EXPECT_EQ(Boxes().back(),
              u"메세지 블록12이 손상되었습니다. 다음 메세지의 오프셋이 파일 끝을 "
              u"벗어나 수정하지 않았습니다.");
    for (const std::u16string& text : Boxes()) {
        EXPECT_EQ(text.find(u"수정하였습니다"), std::u16string::npos) << "announced a repair";
    }
    // The message file is byte-identical to what was written.
    EXPECT_EQ(ReadFile(pair.msg), msg);
}

TEST_F(ViewerTest, LastMessageOfABlockIsNeverRepaired) {
    std::vector<BlockMessages> blocks = PkBlocks();
    // The last message of a block has no following message to give its lead byte to, so no box and
    // no write.
    blocks[2].back() = Concat(SampleMessage(3, 12), {0x05, 0xB0});
    const GamePair pair = WriteCustomPk(dir.path(), blocks);
    PointAt(pair);
    form.cmdLoad_Click();
    const Bytes before = ReadFile(pair.msg);
    SelectMessage(3, 12);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(ReadFile(pair.msg), before);
}

TEST_F(ViewerTest, BlockWithoutMessagesShowsAnEmptyView) {
    PkOptions options;
    // counts[2] gives block 3 no messages.
    options.counts[2] = 0;
    LoadPk(options);
    form.lstBlock.SetListIndex(2);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(form.Frame2.Caption, u"메세지 항목 선택(총 0개)");
    EXPECT_EQ(form.Frame3.Caption, u"메세지 내용 보기");
    EXPECT_TRUE(form.txtView.Text.empty());
    EXPECT_FALSE(form.optEdit.Enabled);
}

TEST_F(ViewerTest, FilesGoneBetweenCommandsEmptyTheView) {
    const GamePair pair = LoadPk();
    // The message file is removed after loading; the next block selection reports the bad path and
    // empties the view.
    std::filesystem::remove(pair.msg);
    form.lstBlock.SetListIndex(1);
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"메세지파일 경로가 잘못되었습니다."}));
    EXPECT_EQ(form.Frame3.Caption, u"메세지 내용 보기");
    EXPECT_TRUE(form.txtView.Text.empty());
    EXPECT_FALSE(form.optEdit.Enabled);
    EXPECT_FALSE(form.cmdFind.Enabled);
}

TEST_F(ViewerTest, ChangesByAnotherProgramAreSeenOnTheNextSelection) {
    const GamePair pair = LoadPk();
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[1][1] = Concat(Cp949("바뀐 글"), kClose);
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
    // No reload: the next selection reads the rewritten files.
    SelectMessage(2, 2);
    EXPECT_EQ(form.txtView.Text, u"바뀐 글\x05\x05\x05");
}

}  // namespace
}  // namespace velmora::testing
