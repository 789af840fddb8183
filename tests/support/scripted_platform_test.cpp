/*
 * Checks ScriptedPlatform from outside. One table of cases drives each way of straying from the
 * script through a fresh platform, and gtest's failure-catching macro confirms one matching
 * non-fatal failure each time. A second test follows a whole script and expects no breaks. Prompt
 * and Titled build requests carrying only the text that the failure messages quote.
 */
#include "support/scripted_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace velmora::testing {
namespace {

platform::InputBoxRequest Prompt(std::u16string prompt) {
    platform::InputBoxRequest request;
    request.prompt = std::move(prompt);
    return request;
}

platform::OpenFileRequest Titled(std::u16string title) {
    platform::OpenFileRequest request;
    request.title = std::move(title);
    return request;
}

// One off-script case: act runs on a fresh platform, and failure is a substring that the single
// reported failure must contain.
struct OffScript {
    const char* name;
    std::function<void(ScriptedPlatform&)> act;
    const char* failure;
};

// Each way off the script fails the test once, naming what went wrong.
TEST(ScriptedPlatformTest, FailsTheTestForEachQuestionOrAnswerOffTheScript) {
    const OffScript cases[] = {
        {"a question that disappeared", [](auto& p) { p.yesNoAnswers = {true}; },
         "1 scripted Yes/No answer(s) never asked for"},
        {"an input box that disappeared",
         [](auto& p) {
             // Two leftover answers, so the count in the expected message must read 2.
             p.inputAnswers = {u"12", u"13"};
         },
         "2 scripted input box answer(s) never asked for"},
        {"a file dialog that disappeared", [](auto& p) { p.openAnswers = {u"/tmp/a.exe"}; },
         "1 scripted file dialog answer(s) never asked for"},
        {"an unscripted question", [](auto& p) { EXPECT_FALSE(p.AskYesNo(u"계속할까요?", u"t")); },
         "unscripted Yes/No question: \"계속할까요?\""},
        {"an unscripted input box", [](auto& p) { EXPECT_EQ(p.InputBox(Prompt(u"번호")), u""); },
         "unscripted input box: \"번호\""},
        {"an unscripted file dialog",
         [](auto& p) { EXPECT_EQ(p.ShowOpen(Titled(u"파일 열기")), u""); },
         "unscripted file dialog: \"파일 열기\""},
    };
    for (const OffScript& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces scope the platform, so its destructor, which reports what went off the
        // script, runs inside the macro's check.
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedPlatform platform;
                c.act(platform);
            },
            c.failure);
    }
}

TEST(ScriptedPlatformTest, AScriptFollowedToTheEndPasses) {
    ScriptedPlatform platform;
    platform.yesNoAnswers = {true, false};
    platform.inputAnswers = {u"40"};
    platform.openAnswers = {u"/tmp/a.exe"};
    EXPECT_TRUE(platform.AskYesNo(u"a", u"t"));
    EXPECT_FALSE(platform.AskYesNo(u"b", u"t"));
    EXPECT_EQ(platform.InputBox(Prompt(u"c")), u"40");
    EXPECT_EQ(platform.ShowOpen(Titled(u"d")), u"/tmp/a.exe");
    platform.MsgBox(u"완료", u"t");  // a message box asks nothing
    // Checked here, before the destructor would turn any break into a test failure.
    EXPECT_TRUE(platform.ScriptBreaks().empty());
}

}  // namespace
}  // namespace velmora::testing
