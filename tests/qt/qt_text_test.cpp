// Caret positions between the model's CR LF text and Qt's line-feed text.
#include "qt/qt_text.h"

#include <gtest/gtest.h>

namespace velmora::qt {
namespace {

// Each pair is traced through the text: model 3 follows the first CR LF, which the view counts as
// one position, so it is view 2; model 8 follows two more pairs and is view 5.
TEST(QtCaretPositions, CrLfPairIsOnePositionInTheView) {
    const std::u16string text = u"가\r\n나\r\n\r\nab";  // view: "가\n나\n\nab"
    const struct {
        int model;
        int view;
    } pairs[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {6, 4}, {8, 5}, {9, 6}, {10, 7}};
    for (const auto& p : pairs) {
        EXPECT_EQ(ToViewPosition(text, p.model), p.view) << "model " << p.model;
        EXPECT_EQ(ToModelPosition(text, p.view), p.model) << "view " << p.view;
    }
    EXPECT_EQ(ToViewPosition(text, 2), 1) << "between CR and LF: before the line break";
    EXPECT_EQ(ToViewPosition(text, 99), 7) << "past the end";
    EXPECT_EQ(ToModelPosition(text, 99), 10) << "past the end";
}

// A trailing run of spaces and the colon go, a lone & is dropped, and a doubled && becomes one &.
TEST(QtSpokenNames, CaptionsLoseAltMarkerAndLabelPadding) {
    EXPECT_EQ(SpokenName(u"실행파일 경로    :"), QStringLiteral("실행파일 경로"));
    EXPECT_EQ(SpokenName(u"파일(&F)"), QStringLiteral("파일(F)"));
    EXPECT_EQ(SpokenName(u"A && B"), QStringLiteral("A & B"));
}

}  // namespace
}  // namespace velmora::qt
