// The budget and control-code labels of the edit panel follow every change of the edit box
// without reading the files; Apply asks once more when the control codes differ.
#include <filesystem>

#include "core/store/block_table.h"
#include "edit_box_driver.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

const std::u16string kDone = u"작업이 완료되었습니다.";

class EditChecksTest : public FormTest {
  protected:
    std::int64_t BlockBytes(const GamePair& pair, int block) {
        const store::BlockTable table = *store::ReadBlockTableAt(pair.exe, pair.startOffset);
        return table[static_cast<std::size_t>(block)] - table[static_cast<std::size_t>(block - 1)];
    }
    // "메세지 80개 · 5000 / 65535 byte (7.6%)"
    std::u16string BlockTip(const GamePair& pair, int block, int messages) {
        const std::int64_t bytes = BlockBytes(pair, block);
        const std::int64_t tenths = bytes * 1000 / 65535;
        return u"메세지 " + U(messages) + u"개 · " + U(bytes) + u" / 65535 byte (" +
               U(tenths / 10) + u"." + U(tenths % 10) + u"%)";
    }
    std::u16string Budget(std::int64_t newLength, std::int64_t oldLength, std::int64_t room) {
        return u"길이 " + U(newLength) + u" byte (원래 " + U(oldLength) +
               u" byte) · 블록 남은 공간 " + U(room) + u" / 65535 byte";
    }
    EditBoxDriver box{form, platform};
};

TEST_F(EditChecksTest, LabelsFollowTypingTokensAndPastesWithoutReadingTheFiles) {
    const GamePair pair = LoadPk();
    OpenEditPanel(1, 3);
    const auto length = static_cast<std::int64_t>(MessageBytes(PkBlocks(), 1, 3).size());
    const std::int64_t room = 65535 - BlockBytes(pair, 1);
    EXPECT_EQ(form.lblBudget.Caption, Budget(length, length, room));
    // {01}{43}{31}{33} (a name), {02}{34} and the closing |||
    EXPECT_EQ(form.lblTokens.Caption, u"제어 코드: 원문과 같습니다 (3개)");

    // From here on the files are gone: the labels still follow, and nothing is reported.
    std::filesystem::remove(pair.msg);
    std::filesystem::remove(pair.exe);
    box.Select(0, 0);
    box.Type(u"가a");
    EXPECT_EQ(form.lblBudget.Caption, Budget(length + 3, length, room - 3));
    platform.inputAnswers = {u"1b"};
    box.Type(u"{");
    EXPECT_EQ(form.lblBudget.Caption, Budget(length + 4, length, room - 4));
    EXPECT_EQ(form.lblTokens.Caption, u"제어 코드가 원문과 다릅니다 · 추가: {1B}");

    // A paste that fills the block exactly, then one byte more.
    box.Backspace();  // the token goes whole
    platform.clipboard = std::u16string(static_cast<std::size_t>(room - 3), u'a');
    box.Paste();
    EXPECT_EQ(form.lblBudget.Caption, Budget(length + room, length, 0));
    platform.clipboard = u"b";
    box.Paste();
    EXPECT_EQ(form.lblBudget.Caption, u"길이 " + U(length + room + 1) + u" byte (원래 " +
                                          U(length) +
                                          u" byte) · 블록 한도 65535 byte를 1 byte "
                                          u"넘습니다.");
    EXPECT_TRUE(platform.boxes.empty());

    // Losing the closing separators and writing a text the code page cannot hold.
    box.SetText(u"abc", 3);
    box.Type(u"é");
    EXPECT_EQ(form.lblTokens.Caption,
              u"제어 코드가 원문과 다릅니다 · 빠짐: {01}{43}{31}{33} {02}{34} |||");
    EXPECT_EQ(form.lblBudget.Caption,
              u"길이를 셀 수 없습니다: 한글 코드(CP949)로 나타낼 수 없는 문자가 있습니다.");
}

TEST_F(EditChecksTest, DifferentControlCodesAskOnceBeforeEitherApply) {
    const GamePair pair = LoadPk();
    const Bytes msgBefore = ReadFile(pair.msg);
    const Bytes exeBefore = ReadFile(pair.exe);
    OpenEditPanel(2, 5);
    const std::u16string original = form.txtEdit.Text;

    // Same length: the name the message starts with points elsewhere.
    const std::u16string name = original.substr(0, 16);
    ASSERT_EQ(name.substr(0, 8), u"{01}{43}");
    form.txtEdit.Text = u"{01}{43}{39}{39}" + original.substr(16);
    platform.yesNoAnswers = {false};
    form.cmdEdit_Click(0);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes[0].yesNo);
    EXPECT_EQ(platform.boxes[0].text, u"제어 코드가 원문과 다릅니다.\r\n빠짐: " + name +
                                          u"\r\n추가: {01}{43}{39}{39}\r\n그래도 적용하겠습니까?");
    EXPECT_EQ(ReadFile(pair.msg), msgBefore);
    EXPECT_EQ(form.Height, 8850);
    EXPECT_EQ(platform.LastFocus(), "txtEdit");
    platform.boxes.clear();
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes().back(), kDone);
    EXPECT_EQ(ReadFile(pair.msg).size(), msgBefore.size());
    EXPECT_NE(ReadFile(pair.msg), msgBefore);
    OpenEditPanel(2, 5);
    const std::u16string changed = form.txtEdit.Text;

    // Longer: declining the warning asks nothing more and writes nothing.
    const Bytes sameLength = ReadFile(pair.msg);
    form.txtEdit.Text = changed + u"{1B}";
    platform.boxes.clear();
    platform.yesNoAnswers = {false};
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"제어 코드가 원문과 다릅니다.\r\n추가: "
                                                   u"{1B}\r\n그래도 적용하겠습니까?"});
    EXPECT_EQ(ReadFile(pair.msg), sameLength);
    EXPECT_EQ(ReadFile(pair.exe), exeBefore);

    // Accepted: the length question follows and the change is written as always.
    platform.boxes.clear();
    platform.yesNoAnswers = {true, true};
    form.cmdEdit_Click(0);
    ASSERT_EQ(platform.boxes.size(), 3u);
    EXPECT_EQ(platform.boxes[1].text.substr(0, 17), u"메세지 길이가 변경되었습니다.(");
    EXPECT_EQ(platform.boxes[2].text, kDone);
    EXPECT_EQ(ReadFile(pair.msg).size(), msgBefore.size() + 1);
}

TEST_F(EditChecksTest, ListTooltipsShowBlockUseAndMessageLengths) {
    const GamePair pair = LoadPk();
    EXPECT_EQ(form.lstBlock.ItemToolTips().at(1), BlockTip(pair, 2, 80));
    const std::vector<BlockMessages> blocks = PkBlocks();
    for (int message : {1, 40, 80}) {
        EXPECT_EQ(form.cmbItem[1].ItemToolTips().at(static_cast<std::size_t>(message - 1)),
                  U(static_cast<std::int64_t>(MessageBytes(blocks, 2, message).size())) + u" byte");
    }
}

// The tips are kept while the files stay as they were; a file another program changed between
// two actions gives new tips at the next one.
TEST_F(EditChecksTest, ListTooltipsFollowAFileChangedByAnotherProgram) {
    LoadPk();
    PkOptions fewer;
    fewer.counts[1] = 60;
    const GamePair pair = WritePk(fewer);
    form.lstBlock.SetListIndex(1);
    EXPECT_EQ(form.lstBlock.ItemToolTips().at(1), BlockTip(pair, 2, 60));
    EXPECT_EQ(form.cmbItem[1].ItemToolTips().size(), 60u);
    const std::vector<BlockMessages> blocks = PkBlocks(fewer);
    EXPECT_EQ(form.cmbItem[1].ItemToolTips().at(59),
              U(static_cast<std::int64_t>(MessageBytes(blocks, 2, 60).size())) + u" byte");
}

}  // namespace
}  // namespace velmora::testing
