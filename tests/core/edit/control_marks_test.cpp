#include "core/edit/control_marks.h"

#include <gtest/gtest.h>

namespace velmora::edit {
namespace {

using Marks = std::vector<std::u16string>;

TEST(ControlMarksTest, ControlCodesWithTheirParametersAndSeparatorsAreMarks) {
    const struct {
        std::u16string text;
        Marks marks;
    } cases[] = {
        {u"{01}{43}{11}{00}가나_다|||", {u"{01}{43}{11}{00}", u"|||"}},
        {u"X{41}Y|||", {u"|||"}},  // 'A' written as a token is text
        {u"a|b{1B}c{7F}{FF}|||", {u"|", u"{1B}", u"{7F}", u"{FF}", u"|||"}},
        // A code takes its parameters, and no more: 0x01 with 0x40-0x4F three, else one.
        {u"{1B}{01}{43}{11}{00}{41}{01}{20}{33}{02}{34}{35}",
         {u"{1B}", u"{01}{43}{11}{00}", u"{01}{20}", u"{02}{34}"}},
        {u"{01}{43}{11}", {u"{01}{43}{11}"}},  // cut short by the end
        {u"{0a}{0A}|||", {u"{0A}", u"|||"}},   // a malformed token is no mark
        {u"{02}", {u"{02}"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlMarks(c.text), c.marks) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ControlMarksTest, DifferenceNamesWhatIsMissingAndWhatIsExtraInOrder) {
    const Marks original{u"{01}{43}{11}{00}", u"|", u"{1B}", u"|||"};
    EXPECT_TRUE(CompareMarks(original, original).same());

    const MarkDifference lost = CompareMarks(original, {u"{01}{43}{11}{00}", u"|||"});
    EXPECT_EQ(lost.missing, (Marks{u"|", u"{1B}"}));
    EXPECT_TRUE(lost.extra.empty());

    const MarkDifference added =
        CompareMarks(original, {u"{02}{41}", u"{01}{43}{11}{00}", u"|", u"{1B}", u"|||", u"|||"});
    EXPECT_TRUE(added.missing.empty());
    EXPECT_EQ(added.extra, (Marks{u"{02}{41}", u"|||"}));

    // Same marks, another order: the moved one is both missing and extra.
    const MarkDifference moved =
        CompareMarks(original, {u"{1B}", u"{01}{43}{11}{00}", u"|", u"|||"});
    EXPECT_FALSE(moved.same());
    EXPECT_EQ(moved.missing, (Marks{u"{1B}"}));
    EXPECT_EQ(moved.extra, (Marks{u"{1B}"}));
}

}  // namespace
}  // namespace velmora::edit
