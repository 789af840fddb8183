// The window remembers the files of the last load that succeeded and fills its boxes with
// them at the next start, without reading them.
#include "form_test_support.h"
#include "support/scripted_settings.h"

namespace velmora::testing {
namespace {

class RememberedFilesTest : public FormTest {
  protected:
    RememberedFilesTest() { form.UseSettings(settings); }

    ScriptedSettings settings;
};

TEST_F(RememberedFilesTest, AStartFillsTheBoxesFromTheLastLoadWithoutReadingAnything) {
    // Files that do not exist: the start must not touch them or say anything.
    settings.kept =
        platform::GameFileChoice{u"/nowhere/게임.exe", u"/nowhere/MESSAGE.DX", u"9264892"};
    form.Form_Load();
    EXPECT_EQ(form.txtSrc[0].Text, u"/nowhere/게임.exe");
    EXPECT_EQ(form.txtSrc[1].Text, u"/nowhere/MESSAGE.DX");
    EXPECT_EQ(form.cmbOfs.Text, u"9264892");
    EXPECT_EQ(form.lstBlock.ListCount(), 0);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(settings.writes, 0);
}

TEST_F(RememberedFilesTest, AChoiceWithoutAStartOffsetKeepsTheDefaultOffset) {
    form.FillGameFileBoxes({u"a.exe", u"MESSAGE.DX", u""});
    EXPECT_EQ(form.txtSrc[0].Text, u"a.exe");
    EXPECT_EQ(form.txtSrc[1].Text, u"MESSAGE.DX");
    EXPECT_EQ(form.cmbOfs.Text, u"1949984");
}

TEST_F(RememberedFilesTest, OnlyALoadThatSucceedsIsRememberedWithWholePaths) {
    const GamePair korean = WriteKorean();
    form.cmdLoad_Click();
    ASSERT_EQ(form.lstBlock.ListCount(), 12);
    const platform::GameFileChoice loaded{std::filesystem::absolute(korean.exe).u16string(),
                                          std::filesystem::absolute(korean.msg).u16string(),
                                          U(korean.startOffset)};
    EXPECT_EQ(settings.kept, loaded);
    EXPECT_EQ(settings.writes, 1);

    // Refused loads (a missing message file, a wrong start offset) leave it as it was.
    form.txtSrc[1].Text = (dir.path() / "missing.dx").u16string();
    form.cmdLoad_Click();
    form.txtSrc[1].Text = korean.msg.u16string();
    form.cmbOfs.Text = u"1949984";
    form.cmdLoad_Click();
    EXPECT_EQ(settings.kept, loaded);
    EXPECT_EQ(settings.writes, 1);
}

TEST_F(RememberedFilesTest, PathsTypedRelativeToTheFolderAreRememberedWhole) {
    const GamePair pair = WritePkPair(dir.path(), {}, "game.exe");
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    form.txtSrc[0].Text = u"game.exe";
    form.txtSrc[1].Text = pair.msg.filename().u16string();
    form.cmbOfs.Text = U(pair.startOffset);
    form.cmdLoad_Click();
    std::filesystem::current_path(started);
    ASSERT_TRUE(settings.kept.has_value());
    EXPECT_EQ(settings.kept->executable, (dir.path() / "game.exe").u16string());
    EXPECT_EQ(settings.kept->messageFile, (dir.path() / pair.msg.filename()).u16string());
}

}  // namespace
}  // namespace velmora::testing
