/*
 * Checks that Result holds either a value or an error wrapped by Unexpected, and reports which one
 * through ok() and its bool conversion. The value comes back through value(), ->, * or value_or,
 * and the error through error().
 */
#include "core/result/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

struct Refused {
    int code = 0;
};

// Returns error code 7 when fails is set; otherwise the string literal converts to the value side.
Result<std::string, Refused> Named(bool fails) {
    if (fails) {
        return Unexpected(Refused{7});
    }
    return "made";
}

TEST(Result, HoldsEitherTheValueOrTheError) {
    const auto made = Named(false);
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(made);
    EXPECT_EQ(made.value(), "made");
    EXPECT_EQ(made->size(), 4u);
    EXPECT_EQ(made.value_or("none"), "made");

    const auto refused = Named(true);
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error().code, 7);
    EXPECT_EQ(refused.value_or("none"), "none");
}

// The side is the one it was made as, also when the value and the error are of one type.
TEST(Result, KeepsTheSideWhenValueAndErrorShareTheirType) {
    // A plain int converts to the value side and only Unexpected(3) gives the error side, so both
    // hold 3 but differ in ok().
    const Result<int, int> value = 3;
    const Result<int, int> error = Unexpected(3);
    EXPECT_TRUE(value.ok());
    EXPECT_EQ(*value, 3);
    EXPECT_FALSE(error.ok());
    EXPECT_EQ(error.error(), 3);
}

TEST(Result, MovesAValueThatCannotBeCopied) {
    Result<std::unique_ptr<int>, Refused> made = std::make_unique<int>(5);
    // value() on an rvalue moves the pointer out, so a move-only type works.
    const std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
}

TEST(Result, VoidResultIsSuccessUntilGivenAnError) {
    // Default construction gives a success with no error.
    const Result<void, Refused> done;
    EXPECT_TRUE(done.ok());
    const Result<void, Refused> failed = Unexpected(Refused{2});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 2);
}

}  // namespace
}  // namespace velmora
