/*
 * Tests how message texts become labelled lines: ExpandMsgRef rewrites a {01}{43} reference
 * followed by two hex tokens into an [MSG...] label, CurrentMessageLines splits a text on ||| and
 * numbers its parts, and BiographyLines pairs names with texts.
 */
#include "core/export/message_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::lists {
namespace {

using Lines = std::vector<std::u16string>;

std::u16string Digits(int n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

struct RefCase {
    std::u16string in;
    std::u16string out;
};

TEST(ExpandMsgRefTest, RewritesWellFormedReferencesAndLeavesTheRest) {
    // Lowercase hex counts as malformed, so {0a} stays as written.
    const std::vector<RefCase> cases = {
        {u"{01}{43}{05}{00}", u"[MSG006]"},
        {u"{01}{43}{FF}{03}", u"[MSG1024]"},
        {u"{01}{43}{00}{04}", u"[MSG#4-001]"},
        {u"앞{01}{43}{05}{00}_뒤{01}{43}{00}{04}$", u"앞[MSG006]_뒤[MSG#4-001]$"},
        // The two tokens after the reference are taken as they come.
        {u"{01}{43}{01}{43}{05}{00}", u"[MSG#4-770]{05}{00}"},
        // Malformed or cut short: kept, and the search goes on after it.
        {u"{01}{43}{0G}{00}", u"{01}{43}{0G}{00}"},
        {u"{01}{43}{0a}{00}", u"{01}{43}{0a}{00}"},
        {u"끝{01}{43}{05}", u"끝{01}{43}{05}"},
        {u"{01}{43}", u"{01}{43}"},
        {u"{01}{43}$$ {01}{43}{05}{00}", u"{01}{43}$$ [MSG006]"},
    };
    for (const RefCase& c : cases) {
        EXPECT_EQ(ExpandMsgRef(c.in), c.out);
    }
}

TEST(CurrentMessageLinesTest, LabelsPartsByTwoDigitsAndSkipsBlankOnes) {
    // Numbering counts skipped parts, so 끝 is #04; parts of only blanks and $ are dropped, while a
    // trailing $ on a real part stays.
    EXPECT_EQ(CurrentMessageLines(u"첫째$|||둘째{01}{43}{05}{00}|||  $ |||끝|||"),
              (Lines{u"#01:첫째$", u"#02:둘째[MSG006]", u"#04:끝"}));
    EXPECT_EQ(CurrentMessageLines(u"나누지 않은 글"), (Lines{u"#01:나누지 않은 글"}));

    std::u16string hundredParts;
    for (int i = 1; i <= 100; ++i) {
        hundredParts += u"p" + Digits(i) + (i < 100 ? u"|||" : u"");
    }
    const Lines lines = CurrentMessageLines(hundredParts);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[8], u"#09:p9");
    EXPECT_EQ(lines[9], u"#10:p10");
    // Labels keep two digits, so part 100 wraps to #00.
    EXPECT_EQ(lines[99], u"#00:p100");
}

TEST(BiographyLinesTest, WritesTextsOnlyWhenOnAndNamesAloneWhereTextsRunOut) {
    const Lines names = {u"갑$", u"$ ", u"을", u"병"};
    const Lines texts = {u"갑의 열전$", u"버려진 열전", u" 을의 열전"};
    // Labels are the start number plus the name's index in three digits; a blank name drops its
    // text with it, and each written text is followed by an empty line.
    EXPECT_EQ(BiographyLines(names, texts, true, 338),
              (Lines{u"338:갑", u"갑의 열전", u"", u"340:을", u"을의 열전", u"", u"341:병"}));
    EXPECT_EQ(BiographyLines(names, texts, false, 0), (Lines{u"000:갑", u"002:을", u"003:병"}));
}

}  // namespace
}  // namespace velmora::lists
