/*
 * Checks the two key tests used by the edit box handlers. IsClipSafe may refuse a text with an
 * unclosed brace only for Ctrl+V/X (shift 2) and Shift+Insert/Delete (shift 1). For any other key
 * or shift state it accepts any text. IsNavigationKey accepts exactly the key codes 35 through 40.
 */
#include "app/edit_box_keys.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(EditBoxKeysTest, OnlyThePasteAndCutKeysJudgeTheClipboard) {
    const struct {
        int keyCode;
        int shift;
    } pasteOrCut[] = {{86, 2}, {88, 2}, {45, 1}, {46, 1}},  // Ctrl+V/X, Shift+Insert/Delete
        otherKeys[] = {{67, 2}, {86, 0}, {86, 1}, {86, 3}, {45, 2}, {46, 0}, {88, 4}};
    for (const auto& key : pasteOrCut) {
        EXPECT_FALSE(IsClipSafe(u"{0", key.keyCode, key.shift)) << key.keyCode << ' ' << key.shift;
        EXPECT_TRUE(IsClipSafe(u"ab{01}", key.keyCode, key.shift));
        // An empty clipboard counts as safe even for the paste keys.
        EXPECT_TRUE(IsClipSafe(u"", key.keyCode, key.shift));
    }
    for (const auto& key : otherKeys) {
        EXPECT_TRUE(IsClipSafe(u"a}\r\n{", key.keyCode, key.shift))
            << key.keyCode << ' ' << key.shift;
    }
}

TEST(EditBoxKeysTest, EndHomeAndTheArrowsAreTheNavigationKeys) {
    for (int key = 35; key <= 40; ++key) {
        EXPECT_TRUE(IsNavigationKey(key)) << key;
    }
    for (int key : {33, 34, 41, 45, 46, 0}) {
        EXPECT_FALSE(IsNavigationKey(key)) << key;
    }
}

}  // namespace
}  // namespace velmora::app
