/*
 * Checks KeepsTokensWhole against a table: empty text, plain text and complete brace tokens pass,
 * while unmatched or reversed braces, a token cut off at the end, tabs and line breaks fail.
 */
#include "core/edit/token_rules.h"

#include <gtest/gtest.h>

namespace velmora::edit {
namespace {

TEST(TokenRulesTest, TextKeepsTokensWholeWithoutLineBreaksAndWithBracesOpeningFirst) {
    const struct {
        std::u16string text;
        bool whole;
    } cases[] = {
        {u"", true},        {u"가나 ab", true}, {u"ab{01}", true}, {u"{01}{4B}c", true},
        {u"{0", false},     {u"01}x", false},   {u"a}b{", false},  {u"}{01}", false},
        {u"{01}{4", false}, {u"a\r\nb", false}, {u"a\tb", false},  {u"a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepsTokensWhole(c.text), c.whole) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace velmora::edit
