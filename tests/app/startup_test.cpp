/*
 * Checks the main form's state right after construction and the few commands that only change
 * layout or paths: menu captions, shortcuts and groups, opening and closing the edit panel, the
 * two browse dialogs and exit. Each test drives the FormTest fixture's form and reads back what
 * its scripted platform recorded, such as shown boxes, open-dialog requests and focus changes.
 * Dialog answers are queued in platform.openAnswers before the click that asks for them.
 */
#include "form_test_support.h"

namespace velmora::testing {
namespace {

using StartupTest = FormTest;

TEST_F(StartupTest, WindowStartsWithItsCaptionsDefaultsAndNothingLoaded) {
    EXPECT_EQ(form.Caption, u"도르벤4PK 메세지 에디터 v1.0");
    EXPECT_EQ(form.AppTitle, u"VELMORA");
    ASSERT_EQ(form.cmbOfs.ListCount(), 2);
    EXPECT_EQ(form.cmbOfs.List(0), u"1959712");
    EXPECT_EQ(form.cmbOfs.List(1), u"1949984");
    // The offset list starts on its second entry, index 1, and the combo's Text mirrors that
    // selection.
    EXPECT_EQ(form.cmbOfs.ListIndex(), 1);
    EXPECT_EQ(form.cmbOfs.Text, u"1949984");
    EXPECT_FALSE(form.mnuDtran.Enabled);
    EXPECT_FALSE(form.mnuDcpy.Enabled);
    EXPECT_FALSE(form.mnuShortcut.Enabled);
    EXPECT_FALSE(form.Frame4.Visible);
    EXPECT_FALSE(form.txtEdit.Enabled);
    // 5645 is the height with the edit panel closed; opening the panel raises it to 8850, as the
    // panel test below shows.
    EXPECT_EQ(form.Height, 5645);
    EXPECT_EQ(form.lstBlock.ListCount(), 0);
    // The Korean block layout is already in place at start-up, before any file is loaded.
    // KoreanBlocks() is zero-based, so index 4 is block 5 and index 8 is block 9.
    EXPECT_EQ(form.crossEdition.KoreanBlocks()[4].start, 85895);
    EXPECT_EQ(form.crossEdition.KoreanBlocks()[8].count, 177);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(StartupTest, MenusCarryTheirCaptionsShortcutsAndGroups) {
    std::vector<std::u16string> bar;
    for (const auto* menu : form.TopLevelMenus()) {
        bar.push_back(menu->Caption);
    }
    EXPECT_EQ(bar, (std::vector<std::u16string>{u"파일(&F)", u"Shortcut(&S)", u"도움말(&H)",
                                                u"목록 추출"}));
    EXPECT_FALSE(form.mnuList.Visible);
    EXPECT_EQ(form.mnuLoad[0].Shortcut, u"Ctrl+E");
    EXPECT_EQ(form.mnuLoad[1].Shortcut, u"Ctrl+M");
    EXPECT_EQ(form.mnuInfo.Shortcut, u"F1");
    EXPECT_EQ(form.mnuAbout.Shortcut, u"F2");
    EXPECT_EQ(form.mnuLoad[1].FullName(), "mnuLoad(1)");
    EXPECT_TRUE(form.mnuDCopy[3].IsSeparator());
    EXPECT_EQ(form.mnuDCopy[4].Caption, u"작업 시작");
    EXPECT_EQ(form.mnuListEXE[3].Caption, u"시나리오 주요인물 목록 적용");
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_OS").size(), 8u);
    // rfind(prefix, 0) == 0 is a starts-with test, because the caption continues past the opening
    // parenthesis.
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_OS")[6].Caption.rfind(u"연회 with 장군(", 0), 0u);
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvOrgiC")[0].Caption, u"문화권 동맹");
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvePKC")[0].Caption, u"원령 출현");
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvNKMM")[2].Caption, u"대국에서 찾아온 인재");
    // The file menu in its designed order (the translation items added below the path
    // items are pinned down in po_test.cpp, the history items in history_test.cpp).
    std::vector<std::string> file;
    // A Children entry holds either a single item or a control-array group; a group contributes
    // its first member's Name, so both mnuLoad(0) and mnuLoad(1) appear once as "mnuLoad".
    for (const auto& entry : form.mnuFile.Children) {
        if (entry.item != &form.mnuPoExport && entry.item != &form.mnuPoImport &&
            entry.item != &form.mnuUndo && entry.item != &form.mnuHistory) {
            file.push_back(entry.item ? entry.item->Name : entry.group->front().Name);
        }
    }
    EXPECT_EQ(file, (std::vector<std::string>{"mnuLoad", "mnuDcpy", "mnuDtran", "mnu", "mnuEnd"}));
}

// CloseEditPanel re-enables cmdOfs and cmdFind only when lstBlock holds at least one item; with an
// empty list the two stay disabled.
TEST_F(StartupTest, ClosingThePanelEnablesTheMessageCommandsOnlyOnceBlocksAreListed) {
    form.cmdOfs.Enabled = false;
    form.cmdFind.Enabled = false;
    form.CloseEditPanel();
    EXPECT_FALSE(form.cmdOfs.Enabled);
    EXPECT_FALSE(form.cmdFind.Enabled);
    form.lstBlock.AddItem(u"BLOCK01");
    form.CloseEditPanel();
    EXPECT_TRUE(form.cmdOfs.Enabled);
    EXPECT_TRUE(form.cmdFind.Enabled);
}

TEST_F(StartupTest, EditPanelCaptionCountsRawBytesAndTheWindowGrows) {
    LoadPk();
    SelectMessage(2, 5);
    const std::size_t bytes = form.viewer.Message().bytes.size();
    form.OpenEditPanel();
    EXPECT_EQ(form.Frame4.Caption,
              u"MSG005 편집(" + U(static_cast<std::int64_t>(bytes)) + u" byte)");
    EXPECT_TRUE(form.Frame4.Visible);
    EXPECT_EQ(form.Height, 8850);
    EXPECT_TRUE(form.txtEdit.Enabled);
    EXPECT_TRUE(form.cmdEdit[0].Enabled);
    EXPECT_FALSE(form.cmdOfs.Enabled);
    // Focus goes to lstBlock both when the panel opens and when it closes.
    EXPECT_EQ(platform.LastFocus(), "lstBlock");

    // cmdEdit index 1 closes the panel: the height returns to 5645 and that button disables
    // itself.
    form.cmdEdit_Click(1);
    EXPECT_FALSE(form.Frame4.Visible);
    EXPECT_EQ(form.Height, 5645);
    EXPECT_FALSE(form.cmdEdit[1].Enabled);
    EXPECT_TRUE(form.cmdOfs.Enabled);
    EXPECT_EQ(platform.LastFocus(), "lstBlock");
}

TEST_F(StartupTest, BrowseFillsThePathOnlyForAnExistingFile) {
    const GamePair pair = WritePkPair(dir.path());
    form.txtSrc[0].Text = u"before";
    // Answers are consumed one per dialog, in order: a path that does not exist, an empty answer
    // (a cancel), then the real executable. Only the third changes txtSrc[0].
    platform.openAnswers = {(dir.path() / "nothing.exe").u16string(), u"", pair.exe.u16string()};
    form.mnuLoad_Click(0);
    form.mnuLoad_Click(0);
    EXPECT_EQ(form.txtSrc[0].Text, u"before");
    form.mnuLoad_Click(0);
    EXPECT_EQ(form.txtSrc[0].Text, pair.exe.u16string());
    // All three clicks opened a dialog, including the two whose answers were rejected.
    ASSERT_EQ(platform.openDialogs.size(), 3u);
    EXPECT_EQ(platform.openDialogs[0].filter, u"*.exe|*.exe");
    EXPECT_EQ(platform.openDialogs[0].title, u"실행파일 경로 검색");
    EXPECT_TRUE(platform.openDialogs[0].fileName.empty());
    EXPECT_TRUE(platform.openDialogs[0].hideReadOnly);

    platform.openAnswers = {pair.msg.u16string()};
    form.mnuLoad_Click(1);
    EXPECT_EQ(form.txtSrc[1].Text, pair.msg.u16string());
    // The message dialog is entry 3 because the log still holds the three executable requests; its
    // filter differs from the executable one.
    EXPECT_EQ(platform.openDialogs[3].filter, u"MESSAGE.DX|message*.?x|");
    EXPECT_EQ(platform.openDialogs[3].title, u"메세지 파일 경로 검색");
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(StartupTest, ExitEndsTheProgramWithoutAQuestion) {
    // mnuEnd quits directly; no confirmation box is shown.
    form.mnuEnd.Click();
    EXPECT_TRUE(platform.quit);
    EXPECT_TRUE(platform.boxes.empty());
}

}  // namespace
}  // namespace velmora::testing
