/*
 * Drives the main form's search command through scripted input boxes, and checks which block and
 * message it leaves shown and which message boxes it raises. Search answers the input box with a
 * word and clicks the find button; Shown returns the 1-based block and message from the list and
 * that block's combo. The tests expect a word such as B07M009 to be found at block 7, message 9 of
 * the generated fixture. A search walks forward block by block, reports each miss in its own box,
 * and ends at the last block the edition holds, without wrapping.
 */
#include "core/store/block_table.h"
#include "core/store/words.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

// The final box, raised after the last searchable block has been missed.
const std::u16string kAllDone = u"모든 검색이 완료되었습니다.";

// The miss report for one block, with block numbers below 10 zero-padded, as in BLOCK03.
std::u16string NotFound(int block) {
    return u"BLOCK" + U(block < 10 ? "0" : "") + U(block) +
           u"에서 해당 단어를 발견하지 못했습니다.";
}

class SearchTest : public FormTest {
  protected:
    void Search(std::u16string word) {
        platform.inputAnswers = {std::move(word)};
        form.cmdFind_Click();
    }
    // Block from the list index, message from that block's combo, both made 1-based.
    std::pair<int, int> Shown() {
        const int block = form.lstBlock.ListIndex();
        return {block + 1, form.cmbItem[static_cast<std::size_t>(block)].ListIndex() + 1};
    }
};

TEST_F(SearchTest, PromptOffersTheLastWordFound) {
    LoadPk();
    SelectMessage(3, 1);
    // The answer is trimmed and upper-cased, so it matches B03M012 and becomes the remembered
    // word.
    Search(u"  b03m012 ");  // trimmed and upper-cased
    ASSERT_EQ(platform.inputBoxes.size(), 1u);
    EXPECT_EQ(platform.inputBoxes[0].prompt, u"검색할 단어를 입력하세요.");
    EXPECT_EQ(platform.inputBoxes[0].title, u"검색 대화상자");
    EXPECT_TRUE(platform.inputBoxes[0].defaultText.empty());
    // The input box is placed a third of the way across and halfway down the form.
    EXPECT_EQ(platform.inputBoxes[0].left, form.Left + form.Width / 3);
    EXPECT_EQ(platform.inputBoxes[0].top, form.Top + form.Height / 2);
    EXPECT_TRUE(platform.boxes.empty());  // the last message of block 3
    EXPECT_EQ(Shown(), (std::pair<int, int>{3, 12}));
    EXPECT_EQ(form.search.FoundWord(), u"B03M012");

    // The search starts at the shown message itself, so finding the same word again does not move
    // the selection.
    Search(u"B03M012");  // the shown message is searched too
    EXPECT_EQ(platform.inputBoxes[1].defaultText, u"B03M012");
    EXPECT_EQ(Shown(), (std::pair<int, int>{3, 12}));
    EXPECT_TRUE(platform.boxes.empty());
    // An empty answer counts as a cancel and raises nothing.
    Search(u"");  // cancelled
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SearchTest, WalksForwardThroughTheBlocksReportingEachMiss) {
    LoadPk();
    SelectMessage(3, 5);
    std::vector<int> selectedWhileReported;
    // Records the list index at each box, showing that the list steps through blocks 3 to 6
    // (indices 2 to 5) as each miss is reported.
    platform.onBox = [&](const ShownBox&) {
        selectedWhileReported.push_back(form.lstBlock.ListIndex());
    };
    Search(u"B07M009");
    EXPECT_EQ(Boxes(),
              (std::vector<std::u16string>{NotFound(3), NotFound(4), NotFound(5), NotFound(6)}));
    EXPECT_EQ(selectedWhileReported, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(Shown(), (std::pair<int, int>{7, 9}));
    // The viewer holds the bytes of the message that was found.
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 7, 9));
}

TEST_F(SearchTest, MissFromTheLastBlockEndsWithoutWrapping) {
    LoadPk();
    SelectMessage(12, 100);
    // There is no wrap from block 12 back to block 1: one miss, then the final notice, with 12/100
    // shown again.
    Search(u"B01M001");
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{NotFound(12), kAllDone}));
    EXPECT_EQ(Shown(), (std::pair<int, int>{12, 100}));
    // The current message is the shown one again.
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 12, 100));
}

TEST_F(SearchTest, KoreanEditionStopsAfterBlock9) {
    LoadKorean();
    SelectMessage(8, 580);
    platform.boxes.clear();
    Search(u"NOWHERE");
    // The Korean edition holds nine blocks, so the search ends after block 9 and leaves the list
    // there.
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{NotFound(8), NotFound(9), kAllDone}));
    EXPECT_EQ(Shown().first, 9);
}

TEST_F(SearchTest, TokensFindControlBytesAndTheLetterIOnlyAsItsToken) {
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[1][4] = {'I', 'T', 0x1F, 0x05, 0x05, 0x05};
    GamePair pair = WritePkPair(dir.path());
    // The message file and an executable whose block table points at the new block starts are both
    // rebuilt, so the pair loads.
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
    PointAt(pair);
    form.cmdLoad_Click();
    SelectMessage(2, 1);
    Search(u"{1f}");
    EXPECT_EQ(Shown(), (std::pair<int, int>{2, 5}));
    SelectMessage(2, 1);
    Search(u"{49}T");
    EXPECT_EQ(Shown(), (std::pair<int, int>{2, 5}));
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SearchTest, MessageEndingInASeparatorAndALeadByteIsNeverAHit) {
    std::vector<BlockMessages> blocks = PkBlocks();
    // Message 2 of block 3 holds ZZTOP but ends with separator bytes and a 0x9A lead byte, and the
    // search must not count it.
    blocks[2][1] = {'Z', 'Z', 'T', 'O', 'P', 0x05, 0x05, 0x05, 0x05, 0x9A};
    blocks[2][2] = {0x9A};  // a one-byte message: nothing outside it is read
    GamePair pair = WritePkPair(dir.path());
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
    PointAt(pair);
    form.cmdLoad_Click();
    SelectMessage(3, 1);
    Search(u"ZZTOP");
    EXPECT_EQ(Boxes().front(), NotFound(3));
    EXPECT_EQ(Boxes().back(), kAllDone);
}

TEST_F(SearchTest, OffsetAnomaliesStopTheSearchBeforeItStarts) {
    const GamePair pair = WritePk();
    Bytes msg = ReadFile(pair.msg);
    const auto table = store::ReadBlockTableAt(pair.exe, pair.startOffset);
    // Block 10's start, read from the executable's table, plus 10 bytes: the sixth word in the
    // message file is overwritten with 3.
    const std::size_t entry = static_cast<std::size_t>((*table)[9]) + 2 * 5;
    store::PutWord(msg, entry, 3);
    WriteFile(pair.msg, msg);
    form.cmdLoad_Click();
    // The search is refused before the input box opens, and the first message of block 1 stays
    // shown.
    form.cmdFind_Click();  // refused before the word is asked for
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{u"헤더 영역에 문제가 있어 검색을 시작할 수 없습니다."});
    EXPECT_TRUE(platform.inputBoxes.empty());
    EXPECT_EQ(Shown(), (std::pair<int, int>{1, 1}));
}

}  // namespace
}  // namespace velmora::testing
