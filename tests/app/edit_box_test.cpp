/*
 * Drives MainForm's edit box handlers through EditBoxDriver and checks how they keep brace tokens
 * such as "{4B}" whole. A caret or selection that cuts a token blocks typing and deletion, but
 * never movement. Deletion removes whole tokens. A typed "{" asks for a hex code and inserts a
 * normalised token. Pastes and right clicks that could split tokens are held back. Each test
 * starts from FormTest's form and scripted platform, with the driver standing in for the real box.
 */
#include "edit_box_driver.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

class EditBoxTest : public FormTest {
  protected:
    EditBoxDriver box{form, platform};
};

TEST_F(EditBoxTest, CaretInsideATokenBlocksTypingAndDeletingButNotMoving) {
    // Carets 3, 4 and 5 lie strictly inside the token; 2 and 6 are its edges and act normally.
    for (int caret : {3, 4, 5}) {  // "ab{|4B}", "ab{4|B}", "ab{4B|}"
        box.SetText(u"ab{4B}cd|||", caret);
        box.Type(u"x");
        box.Backspace();
        box.Delete();
        // The unchanged text shows that KeyDown or KeyPress cancelled typing, Backspace and Delete
        // alike.
        EXPECT_EQ(box.Text(), u"ab{4B}cd|||") << caret;
        for (int key : {35, 36, 37, 38, 39, 40}) {
            EXPECT_TRUE(box.NavigationKeyPasses(key)) << key;
        }
    }
}

TEST_F(EditBoxTest, DeleteAndBackspaceRemoveWholeTokens) {
    box.SetText(u"ab{4B}cd", 2);
    // The caret sits just before '{', so Delete takes all four characters of "{4B}", not only the
    // brace.
    box.Delete();
    EXPECT_EQ(box.Text(), u"abcd");
    box.SetText(u"ab{4B}cd", 6);
    box.Backspace();
    EXPECT_EQ(box.Text(), u"abcd");
    // Backspace from just after '}' takes the token, and the caret falls back to 2.
    EXPECT_EQ(box.Caret(), 2);
    box.SetText(u"ab{0A}", 2);  // a token at the very end
    box.Delete();
    EXPECT_EQ(box.Text(), u"ab");
    box.SetText(u"abc", 3);  // ordinary characters still go one by one
    box.Backspace();
    EXPECT_EQ(box.Text(), u"ab");
}

TEST_F(EditBoxTest, CodeBoxEntersATokenAtTheCaret) {
    box.SetText(u"abcd", 2);
    // The answer is padded and lower case, yet "{4B}" comes out, so the handler trims and
    // upper-cases it; the caret moves from 2 to 6.
    platform.inputAnswers = {u"  4b "};
    box.Type(u"{");
    EXPECT_EQ(box.Text(), u"ab{4B}cd");
    EXPECT_EQ(box.Caret(), 6);
    EXPECT_FALSE(form.editBox.TokenCodeSent());
    ASSERT_EQ(platform.inputBoxes.size(), 1u);
    EXPECT_EQ(platform.inputBoxes[0].prompt,
              u"아스키 코드를 입력하세요.\r\n(00~FF 사이의 16진수로 입력바람)");
    EXPECT_EQ(platform.inputBoxes[0].title, u"아스키 코드 입력 대화상자");
    EXPECT_TRUE(platform.inputBoxes[0].defaultText.empty());
    // The code box is placed a third of the form's height below its top.
    EXPECT_EQ(platform.inputBoxes[0].top, form.Top + form.Height / 3);

    // "4G" is not hex, "123" has three digits and "" is a cancel; none of them inserts anything.
    for (const char16_t* refused : {u"4G", u"123", u""}) {
        platform.inputAnswers = {refused};
        box.Type(u"{");
        EXPECT_EQ(box.Text(), u"ab{4B}cd");
    }
    // A lone '}' and a backquote are not typed at all.
    box.Type(u"}`");
    EXPECT_EQ(box.Text(), u"ab{4B}cd");
}

TEST_F(EditBoxTest, LineBreaksAndTabsAreNotTyped) {
    box.SetText(u"ab", 2);
    box.Type(u"\r\n\t");
    EXPECT_EQ(box.Text(), u"ab");
}

TEST_F(EditBoxTest, PastingTextThatWouldBreakTokensInsertsNothingAndKeepsTheClipboard) {
    box.SetText(u"xy", 1);
    platform.clipboard = u"ab{01}";
    box.Paste();
    // A clipboard whose tokens are whole is pasted at caret 1 as it stands.
    EXPECT_EQ(box.Text(), u"xab{01}y");
    // Each of these texts opens or closes a token without its partner, or holds a line break.
    for (const char16_t* unsafe : {u"01}x", u"a\r\nb", u"{0", u"a}b{"}) {
        box.SetText(u"xy", 1);
        platform.clipboard = unsafe;
        box.Paste();
        EXPECT_EQ(box.Text(), u"xy");
        EXPECT_EQ(platform.clipboard, unsafe);  // put back on key release
        box.Paste(45, 1);                       // Shift+Insert alike
        EXPECT_EQ(box.Text(), u"xy");
    }
}

TEST_F(EditBoxTest, SelectionThatCutsATokenCannotBeOverwritten) {
    box.SetText(u"ab{4B}cd", 1);
    box.Select(1, 3);  // "b{4"
    // The selection starts outside the token and ends inside it, so replacing or deleting it is
    // refused.
    box.Type(u"z");
    box.Delete();
    EXPECT_EQ(box.Text(), u"ab{4B}cd");
    EXPECT_TRUE(box.NavigationKeyPasses(37));
    box.Select(1, 6);  // "b{4B}c" is whole
    box.Type(u"z");
    // A selection that holds the whole token is replaced normally: "a" + "z" + "d".
    EXPECT_EQ(box.Text(), u"azd");
}

TEST_F(EditBoxTest, RightClickInsideATokenHoldsBackTheClipboardUntilRelease) {
    box.SetText(u"ab{4B}cd", 4);
    platform.clipboard = u"safe";
    // Button 2 inside a token empties the clipboard and locks the box until the button is
    // released.
    form.txtEdit_MouseDown(2);
    EXPECT_TRUE(platform.clipboard.empty());
    EXPECT_TRUE(form.txtEdit.Locked);
    form.txtEdit_MouseUp();
    EXPECT_EQ(platform.clipboard, u"safe");
    EXPECT_FALSE(form.txtEdit.Locked);

    box.SetText(u"abcd", 2);  // outside a token the clipboard stays
    // No token surrounds caret 2 here, so the right click changes neither the clipboard nor
    // Locked.
    form.txtEdit_MouseDown(2);
    EXPECT_EQ(platform.clipboard, u"safe");
    EXPECT_FALSE(form.txtEdit.Locked);
}

TEST_F(EditBoxTest, TooltipNamesTheCodeOrTheReferencedMessage) {
    struct Case {
        std::u16string text;
        std::u16string tip;
    };
    // Expected tips: "가" gives its CP949 bytes as tokens. {01}{43} followed by a little-endian
    // word gives the message numbered word plus one: 0x0010 gives MSG017 and 0x03FF gives MSG1024.
    // 0x0400 and a malformed token give no tip.
    for (const Case& c : std::vector<Case>{{u"가", u"{B0}{A1}"},
                                           {u"{01}{43}{10}{00}", u"[MSG017]"},
                                           {u"{01}{43}{FF}{03}", u"[MSG1024]"},
                                           {u"{01}{43}{00}{04}", u""},
                                           {u"{01}{43}{0G}{00}", u""},
                                           {u"ab", u""}}) {
        // The x and y around the text make the selection cover exactly the case's text, from index
        // 1.
        box.SetText(u"x" + c.text + u"y", 0);
        box.Select(1, static_cast<int>(c.text.size()));
        form.txtEdit_MouseMove();
        EXPECT_EQ(form.txtEdit.ToolTipText, c.tip);
    }
    box.Select(1, 0);
    form.txtEdit_MouseMove();
    // An empty selection clears the tip.
    EXPECT_TRUE(form.txtEdit.ToolTipText.empty());
}

}  // namespace
}  // namespace velmora::testing
