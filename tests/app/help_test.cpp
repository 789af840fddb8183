/*
 * Checks the help and about windows through the scripted platform. onShowModal captures form state
 * while a modal window is up, and shownForms and unloadedForms record which windows opened and
 * closed. The first help showing gives a hint and the Korean start offset, adding that offset as
 * the offset list's third entry at most once; later showings differ. Length changes unlock only
 * after the about window closes, and the about caption's particle follows the version's last
 * digit.
 */
#include "form_test_support.h"

namespace velmora::testing {
namespace {

using HelpTest = FormTest;

TEST_F(HelpTest, UsageNotesGiveTheHintOnceAndAddTheKoreanStartOffsetOnce) {
    std::u16string shownText;
    // The text is captured while the window is shown, because the next click replaces it.
    platform.onShowModal = [&](const std::string&) { shownText = form.HelpForm.txtHelp.Text; };
    form.mnuInfo.Click();
    EXPECT_EQ(platform.shownForms, std::vector<std::string>{"Help"});
    EXPECT_EQ(shownText.rfind(u"1) 실행파일 경로와 메세지파일 경로를 우선 지정한 후", 0), 0u);
    EXPECT_NE(shownText.find(u"할 수 있습니다.\r\n\r\n3) 메세지 파일은"), std::u16string::npos);
    EXPECT_NE(shownText.find(u"시작 오프셋에 9264892를 입력하세요."), std::u16string::npos);
    EXPECT_EQ(shownText.find(u"1685776"), std::u16string::npos);
    EXPECT_TRUE(shownText.ends_with(u"인식하지 못하게 됩니다만..."));
    EXPECT_TRUE(form.HelpForm.txtHelp.Locked);
    ASSERT_EQ(form.cmbOfs.ListCount(), 3);
    EXPECT_EQ(form.cmbOfs.List(2), u"9264892");

    // The second showing drops the offset hint and ends differently, and the list stays at three
    // entries.
    form.mnuInfo.Click();
    EXPECT_EQ(shownText.find(u"9264892"), std::u16string::npos);
    EXPECT_TRUE(shownText.ends_with(u"백업해 놓는 것을 잊지 맙시다."));
    EXPECT_EQ(form.cmbOfs.ListCount(), 3);

    form.HelpForm.cmdHelp_Click();
    EXPECT_EQ(platform.unloadedForms, std::vector<std::string>{"Help"});
}

TEST_F(HelpTest, NotesAddNothingWhenTheListAlreadyHoldsThreeEntries) {
    // A third entry already present is kept, not replaced by the Korean offset.
    form.cmbOfs.AddItem(u"12345");
    form.mnuInfo.Click();
    EXPECT_EQ(form.cmbOfs.ListCount(), 3);
    EXPECT_EQ(form.cmbOfs.List(2), u"12345");
}

TEST_F(HelpTest, AboutWindowUnlocksLengthChangesOnceClosed) {
    bool unlockedWhileOpen = true;
    // Read inside the modal call, so it records the state before the window closes.
    platform.onShowModal = [&](const std::string&) {
        unlockedWhileOpen = form.session.KoreanLengthChangeUnlocked();
    };
    form.mnuAbout.Click();
    EXPECT_FALSE(unlockedWhileOpen);
    EXPECT_TRUE(form.session.KoreanLengthChangeUnlocked());
    EXPECT_EQ(platform.shownForms, std::vector<std::string>{"frmAbout"});
    EXPECT_EQ(form.AboutForm.Caption, u"도르벤4PK 메세지 에디터 v1.0은...");
    EXPECT_EQ(form.AboutForm.txtDocument.Text.rfind(
                  u"도르벤4PK 메세지 에디터 v1.0 정보\r\n\r\n\r\n\r\n만든이:", 0),
              0u);
    EXPECT_NE(
        form.AboutForm.txtDocument.Text.find(u"\r\n\r\n최종수정일:2021년 7월 24일\r\n\r\n에디터 "
                                             u"사용은 적당히, 원본 백업을 잊지 맙시다."),
        std::u16string::npos);
}

TEST(AboutCaption, ParticleFollowsHowTheLastDigitIsRead) {
    ScriptedPlatform platform;
    // "은" follows the digits 0, 1, 3, 6, 7 and 8, and "는" follows 2, 4, 5 and 9. A caption with no
    // version digit, or an empty one, gives the same fixed caption ending in "1은...".
    for (const auto& [caption, expected] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"에디터 v1.0", u"에디터 v1.0은..."},
             {u"에디터 v1.1", u"에디터 v1.1은..."},
             {u"에디터 v1.3", u"에디터 v1.3은..."},
             {u"에디터 v1.6", u"에디터 v1.6은..."},
             {u"에디터 v1.7", u"에디터 v1.7은..."},
             {u"에디터 v1.8", u"에디터 v1.8은..."},
             {u"에디터 v1.2", u"에디터 v1.2는..."},
             {u"에디터 v1.4", u"에디터 v1.4는..."},
             {u"에디터 v1.5", u"에디터 v1.5는..."},
             {u"에디터 v1.9", u"에디터 v1.9는..."},
             {u"에디터", u"도르벤4PK 메세지 에디터 1은..."},
             {u"", u"도르벤4PK 메세지 에디터 1은..."}}) {
        // A fresh window for each caption, so one case's caption cannot carry into the next.
        forms::frmAbout about(platform);
        about.Form_Load(caption);
        EXPECT_EQ(about.Caption, expected);
    }
}

}  // namespace
}  // namespace velmora::testing
