/*
 * Drives the main form's key, mouse and double-click handlers on the block list, the view box and
 * the edit option, and checks where the block and message selection end up. PressOnBlockList feeds
 * a key through lstBlock_KeyDown, which zeroes any code it swallows, and then moves the list for
 * Up and Down the way the list box would after the handler. Selected reads the 0-based message
 * index from a 1-based block's combo. Each test first loads a generated PK or Korean pair through
 * the FormTest fixture, except where it checks what happens before any load.
 */
#include "form_test_support.h"

namespace velmora::testing {
namespace {

// Key codes handed to the KeyDown handlers, which take plain ints.
constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
              kRight = 39, kDown = 40;

class NavigationTest : public FormTest {
  protected:
    // A key on the block list; Up and Down not swallowed move the list's
    // selection, as the list box itself does.
    int PressOnBlockList(int key) {
        // The handler takes the code by reference and sets it to 0 when it swallows the key, so a
        // copy is needed to report what was passed on.
        int code = key;
        form.lstBlock_KeyDown(code, 0);
        const int block = form.lstBlock.ListIndex();
        // Up on the first block or Down on the last leaves the list where it is, as a list box
        // does at its ends.
        if (code == kUp && block > 0) {
            form.lstBlock.SetListIndex(block - 1);
        } else if (code == kDown && block + 1 < form.lstBlock.ListCount()) {
            form.lstBlock.SetListIndex(block + 1);
        }
        // A nonzero result means the handler let the key through to the list.
        return code;
    }
    int Selected(int block) {
        // Blocks are 1-based here while cmbItem is 0-based; the result is the 0-based message
        // index, or -1 when nothing is selected.
        return form.cmbItem[static_cast<std::size_t>(block - 1)].ListIndex();
    }
};

TEST_F(NavigationTest, MessageKeysMoveWithinTheBlockAndAreSwallowed) {
    PkOptions options;
    // Block 1 gets 30 messages, so index 29 is its last.
    options.counts[0] = 30;
    LoadPk(options);
    struct Case {
        int from;
        int key;
        int to;
    };
    // PageDown from 3 or 4 moves 20 to 23 or 24, yet from 5 or 26 it ends on 29; PageUp from 29
    // reaches 4, and from 24 or 25 it stops at 0. Left and Right step by one and clamp at 0 and
    // 29, while Home and End go to the ends.
    for (const Case& c :
         {Case{26, kPageDown, 29}, Case{3, kPageDown, 23}, Case{4, kPageDown, 24},
          Case{5, kPageDown, 29}, Case{24, kPageUp, 0}, Case{25, kPageUp, 0}, Case{29, kPageUp, 4},
          Case{0, kLeft, 0}, Case{29, kRight, 29}, Case{7, kLeft, 6}, Case{7, kRight, 8},
          Case{7, kHome, 0}, Case{7, kEnd, 29}}) {
        form.cmbItem[0].SetListIndex(c.from);
        EXPECT_EQ(PressOnBlockList(c.key), 0);
        EXPECT_EQ(Selected(1), c.to) << c.from << " key " << c.key;
        // None of these keys leaves block 1.
        EXPECT_EQ(form.lstBlock.ListIndex(), 0);
    }
    // Message 41 is index 40; PageUp lands on index 15, which the caption shows 1-based as MSG016.
    SelectMessage(2, 41);
    PressOnBlockList(kPageUp);
    EXPECT_EQ(Selected(2), 15);
    EXPECT_EQ(form.Frame3.Caption.rfind(u"메세지 BLOCK02/MSG016의", 0), 0u);
}

TEST_F(NavigationTest, UpAndDownKeepTheMatchingBiographyEntry) {
    struct Case {
        bool korean;
        int fromBlock;
        int cur;  // 0-based
        int key;
        int toBlock;
        int expected;  // -1: the target block's previous selection
    };
    // Worked mapping from these rows: in the PK edition, block 8 indices 338 to 532 line up with
    // block 9 indices 0 to 194 (400 maps to 62), and indices up to 337 of blocks 7 and 8 line up
    // with each other, up to 342 in the Korean edition. Outside those ranges, and between blocks 3
    // and 4, the target keeps its own previous selection.
    const std::vector<Case> cases = {
        {false, 8, 400, kDown, 9, 62}, {false, 8, 337, kDown, 9, -1},
        {false, 8, 338, kDown, 9, 0},  {false, 8, 532, kDown, 9, 194},
        {false, 8, 533, kDown, 9, -1}, {false, 7, 337, kDown, 8, 337},
        {false, 7, 338, kDown, 8, -1}, {false, 9, 194, kUp, 8, 532},
        {false, 9, 195, kUp, 8, -1},   {false, 8, 337, kUp, 7, 337},
        {false, 8, 338, kUp, 7, -1},   {false, 3, 5, kDown, 4, -1},
        {true, 8, 342, kUp, 7, 342},   {true, 8, 343, kUp, 7, -1},
        {true, 7, 342, kDown, 8, 342}, {true, 7, 343, kDown, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.korean ? "Korean " : "PK ") << c.fromBlock << "/"
                                          << c.cur << " key " << c.key);
        c.korean ? LoadKorean() : LoadPk();
        // The target is selected before the source so that its combo already holds index 2 when
        // the selection moves to the source block.
        SelectMessage(c.toBlock, 3);  // the target's previous selection: index 2
        SelectMessage(c.fromBlock, c.cur + 1);
        // Up and Down are passed on, so the helper moves the list to the target block.
        EXPECT_NE(PressOnBlockList(c.key), 0);
        EXPECT_EQ(form.lstBlock.ListIndex(), c.toBlock - 1);
        EXPECT_EQ(Selected(c.toBlock), c.expected < 0 ? 2 : c.expected);
        // The caption zero-pads block numbers below 10.
        EXPECT_EQ(form.Frame3.Caption.rfind(
                      u"메세지 BLOCK" + U(c.toBlock < 10 ? "0" : "") + U(c.toBlock) + u"/MSG", 0),
                  0u);
    }
}

TEST_F(NavigationTest, KoreanDownFromBlock9IsPutBack) {
    LoadKorean();
    // Message 4 of block 9, the last block the Korean edition holds.
    SelectMessage(9, 4);
    // Clears the boxes raised while loading so only the refusal is compared.
    platform.boxes.clear();
    PressOnBlockList(kDown);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{
                           u"도르벤4 한글판의 메세지 블록 범위(1-9)를 초과하였습니다."});
    // The list stays on block 9 (index 8), and message 4 (index 3) stays selected.
    EXPECT_EQ(form.lstBlock.ListIndex(), 8);
    EXPECT_EQ(Selected(9), 3);
}

TEST_F(NavigationTest, ViewBoxTakesOnlyTheMessageKeys) {
    LoadPk();
    SelectMessage(2, 10);
    // Arrows, a letter and codes 13 and 46 are all swallowed without moving the message or the
    // block.
    for (int key : {kUp, kDown, int{'A'}, 13, 46}) {
        int code = key;
        form.txtView_KeyDown(code, 0);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Selected(2), 9);
        EXPECT_EQ(form.lstBlock.ListIndex(), 1);
    }
    int copy = 'C';
    form.txtView_KeyDown(copy, 2);  // Ctrl+C copies the selection
    EXPECT_EQ(copy, 'C');
    // End and Home move within block 2, whose last index, 79, shows the default PK layout gives it
    // 80 messages.
    int end = kEnd;
    form.txtView_KeyDown(end, 0);
    EXPECT_EQ(Selected(2), 79);
    int home = kHome;
    form.txtView_KeyDown(home, 0);
    EXPECT_EQ(Selected(2), 0);
}

TEST_F(NavigationTest, KeysDoNothingBeforeLoadingOrOnAnEmptyBlock) {
    // With nothing loaded, neither handler zeroes the key.
    int key = kEnd;
    form.lstBlock_KeyDown(key, 0);
    EXPECT_EQ(key, kEnd);  // the list keeps its own behaviour
    form.txtView_KeyDown(key, 0);
    EXPECT_EQ(key, kEnd);

    PkOptions options;
    // Block 3 is made empty, and the list is pointed at it directly because no message there can
    // be selected.
    options.counts[2] = 0;
    LoadPk(options);
    form.lstBlock.SetListIndex(2);
    for (int k : {kPageUp, kPageDown, kEnd, kHome, kLeft, kRight}) {
        EXPECT_EQ(PressOnBlockList(k), 0);
        EXPECT_EQ(Selected(3), -1);
    }
    // An empty block raises no message box either.
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(NavigationTest, RightClickOpensTheListPopupOnlyWithThePanelClosed) {
    // Button 2 is the right button; button 1 never opens the popup.
    form.lstBlock_MouseUp(2);
    EXPECT_TRUE(platform.popups.empty());  // nothing loaded

    LoadPk();
    form.lstBlock_MouseUp(1);
    EXPECT_TRUE(platform.popups.empty());
    form.lstBlock_MouseUp(2);
    EXPECT_EQ(platform.popups, std::vector<std::string>{"mnuList"});
    EXPECT_TRUE(form.mnuListm[0].Visible);

    // With editing disabled the popup still opens, but its first item is hidden.
    form.optEdit.Enabled = false;  // a message that cannot be edited
    form.lstBlock_MouseUp(2);
    EXPECT_EQ(platform.popups.size(), 2u);
    EXPECT_FALSE(form.mnuListm[0].Visible);

    // While the edit panel is open, no new popup is recorded.
    form.optEdit.Value = true;  // edit panel open
    form.lstBlock_MouseUp(2);
    EXPECT_EQ(platform.popups.size(), 2u);
}

TEST_F(NavigationTest, DoubleClickOpensTheEventPopupOfTheBlock) {
    LoadPk();
    // List indices are 0-based, so 4, 7 and 10 are blocks 5, 8 and 11; any other block gets the
    // general event popup.
    for (const auto& [block, menu] : std::vector<std::pair<int, std::string>>{{4, "mnuS_EvOrg"},
                                                                              {7, "mnuS_EvOrgC"},
                                                                              {10, "mnuS_EvPK"},
                                                                              {0, "mnuS_Event"},
                                                                              {11, "mnuS_Event"}}) {
        form.lstBlock.SetListIndex(block);
        form.lstBlock_DblClick();
        EXPECT_EQ(platform.popups.back(), menu) << block;
    }
}

TEST_F(NavigationTest, RightButtonOnTheViewEmptiesTheClipboardAndTheOptionGivesBackTheFocus) {
    platform.clipboard = u"text";
    // Only the right button, 2, empties the clipboard.
    form.txtView_MouseDown(1);
    EXPECT_EQ(platform.clipboard, u"text");
    form.txtView_MouseDown(2);
    EXPECT_TRUE(platform.clipboard.empty());
    form.optEdit_GotFocus();
    EXPECT_EQ(platform.LastFocus(), "lstBlock");
    // History is cleared so the second check sees only where KeyUp moved the focus.
    platform.focusHistory.clear();
    form.optEdit_KeyUp();
    EXPECT_EQ(platform.LastFocus(), "lstBlock");
}

}  // namespace
}  // namespace velmora::testing
